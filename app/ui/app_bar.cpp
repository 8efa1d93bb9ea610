/*
 * Draws a screen's top bar and turns a click on its arrow into a pop of the navigation stack it
 * sits in. The stack is looked up at the moment of the click, so a bar can be built before its
 * screen is placed in one; outside a stack the arrow does nothing.
 */
#include "app/ui/app_bar.h"

#include "app/ui/accessibility.h"
#include "app/ui/fitted_label.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::ui {

namespace {

constexpr int kBackWidth = 44;

} // namespace

AppBar::AppBar(const QString& title, QWidget* parent)
    : QWidget(parent)
    , back_(theme::textButton(QStringLiteral("←")))
    , title_(new FittedLabel(title))
    , layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("appBar"));
    back_->setObjectName(QStringLiteral("back"));
    back_->setToolTip(QStringLiteral("Atrás"));
    setAccessibleText(back_, QStringLiteral("Atrás"));
    back_->setFixedWidth(kBackWidth);
    back_->setStyleSheet(back_->styleSheet() + QStringLiteral("QPushButton { font-size: 18pt; }"));
    connect(back_, &QPushButton::clicked, this, [this] {
        if (NavigationStack* stack = NavigationStack::of(this)) {
            stack->pop();
        }
    });
    title_->setObjectName(QStringLiteral("appBarTitle"));
    // A title that contains markup is shown literally.
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15pt;")
                              .arg(QColor::fromRgba(theme::kYellow).name()));

    auto* row = new QHBoxLayout;
    row->addWidget(back_);
    row->addWidget(title_, 1);
    row->addSpacing(kBackWidth); // keeps the title centred on the bar
    layout_->setContentsMargins(8, 6, 8, 6);
    layout_->addLayout(row);
}

void AppBar::setBottom(QWidget* bottom) {
    // The old block goes first, so the new one must be a different widget. On the first call the
    // pointer is null and the delete does nothing.
    delete bottom_;
    bottom_ = bottom;
    if (bottom_) {
        layout_->addWidget(bottom_);
    }
}

void AppBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The background is filled before the line is drawn, or it would cover it. The line takes the
    // bar's last pixel row: y = 49 at a height of 50.
    painter.fillRect(rect(), QColor::fromRgba(theme::kBlack));
    painter.setPen(QColor::fromRgba(theme::kYellow));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

} // namespace cascalux::ui
