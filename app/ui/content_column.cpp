#include "app/ui/content_column.h"

#include <QVBoxLayout>

namespace cascalux::ui {

ContentColumn::ContentColumn(QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("contentColumn"));
    setMaximumWidth(kMaxWidth);
    layout_->setContentsMargins(16, 16, 16, 16);
    layout_->setSpacing(12);
}

void ContentColumn::add(QWidget* widget, Qt::Alignment alignment) {
    layout_->addWidget(widget, 0, alignment);
}

void ContentColumn::addSpacing(int height) {
    layout_->addSpacing(height);
}

void ContentColumn::clear() {
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The rebuild may come from one of these widgets' own signals: it goes away now
            // and is deleted once that signal has returned.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace cascalux::ui
