#include "app/ui/scroll_page.h"

#include "app/ui/accessibility.h"
#include "app/ui/content_column.h"

#include <QHBoxLayout>

namespace cascalux::ui {

ScrollPage::ScrollPage(QWidget* parent)
    : QScrollArea(parent)
    , column_(new ContentColumn)
    , centring_(nullptr) {
    setObjectName(QStringLiteral("scrollPage"));
    // It takes the keyboard so the arrows and page keys scroll it; this is what it is called.
    setAccessibleText(this, QStringLiteral("Contenido"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    centring_ = new QHBoxLayout(page);
    centring_->setContentsMargins(0, 0, 0, 0);
    centring_->addStretch();
    centring_->addWidget(column_, 1, Qt::AlignTop);
    centring_->addStretch();
    setWidget(page);
}

void ScrollPage::setColumnAlignment(Qt::Alignment vertical) {
    centring_->setAlignment(column_, vertical);
}

} // namespace cascalux::ui
