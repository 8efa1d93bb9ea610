#include "app/ui/scroll_page.h"

#include "app/ui/content_column.h"

#include <QHBoxLayout>

namespace cascalux::ui {

ScrollPage::ScrollPage(QWidget* parent)
    : QScrollArea(parent)
    , column_(new ContentColumn) {
    setObjectName(QStringLiteral("scrollPage"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch();
    centring->addWidget(column_, 1, Qt::AlignTop);
    centring->addStretch();
    setWidget(page);
}

} // namespace cascalux::ui
