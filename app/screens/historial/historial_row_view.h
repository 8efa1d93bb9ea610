#pragma once

#include "app/screens/historial/historial_row.h"
#include "app/ui/box.h"

namespace cascalux::historial {

// One row of the history in its box: what happened and the amount, where, then the block and
// its date. Every text is plain text.
class HistorialRowView : public ui::Box {
    Q_OBJECT

public:
    explicit HistorialRowView(const HistorialRow& row, QWidget* parent = nullptr);
};

} // namespace cascalux::historial
