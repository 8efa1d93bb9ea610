/*
 * Shows the history's rows as widgets in a column, building them in portions. setRows clears the
 * column and builds the first portion at once; buildPortion then rearms a zero-delay timer until
 * built_ reaches the number of rows.
 */
#include "app/screens/historial/historial_row_list.h"

#include "app/screens/historial/historial_row_view.h"

#include <QVBoxLayout>
#include <algorithm>

namespace cascalux::historial {

HistorialRowList::HistorialRowList(game::ExplorerUrls explorer, QWidget* parent)
    : QWidget(parent)
    , explorer_(std::move(explorer))
    , layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("historialFilas"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    portion_.setSingleShot(true);
    portion_.setInterval(0);
    connect(&portion_, &QTimer::timeout, this, &HistorialRowList::buildPortion);
}

void HistorialRowList::setRows(const QList<HistorialRow>& rows) {
    if (rows == rows_) {
        return;
    }
    rows_ = rows;
    built_ = 0;
    // Taking an item out of the layout leaves its widget alive as a child of the list, so both are
    // deleted.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    buildPortion();
}

void HistorialRowList::buildPortion() {
    // Stops at the last row. If setRows has replaced the rows while the timer was pending, that
    // turn simply continues with the new ones.
    const qsizetype end = std::min(rows_.size(), built_ + kRowsPerTurn);
    for (; built_ < end; ++built_) {
        layout_->addWidget(new HistorialRowView(rows_.at(built_), explorer_));
    }
    if (!complete()) {
        portion_.start();
    }
}

} // namespace cascalux::historial
