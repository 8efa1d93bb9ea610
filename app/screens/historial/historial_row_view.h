#pragma once

#include "app/game/explorer_urls.h"
#include "app/screens/historial/historial_row.h"
#include "app/ui/box.h"

namespace cascalux::historial {

// One row of the history in its box: what happened and the amount, where, then the block and
// its date with the explorer's link to the transaction (when the explorer has a page for it).
// Every text is plain text.
class HistorialRowView : public ui::Box {
    Q_OBJECT

public:
    HistorialRowView(const HistorialRow& row, const game::ExplorerUrls& explorer,
                     QWidget* parent = nullptr);
};

} // namespace cascalux::historial
