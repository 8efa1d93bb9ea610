#pragma once

#include "app/game/explorer_urls.h"
#include "app/screens/historial/historial_row.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace cascalux::historial {

// The history's rows in the order given, built a few per turn of the event loop: hundreds of
// rows built at once would hold the screen up. Rows given again start the list anew; once the
// list has gone, nothing more of it is built.
class HistorialRowList : public QWidget {
    Q_OBJECT

public:
    // The rows built per turn of the event loop.
    static constexpr int kRowsPerTurn = 1;

    explicit HistorialRowList(game::ExplorerUrls explorer, QWidget* parent = nullptr);

    // Shows these rows in place of those shown; nothing changes when they are the same.
    void setRows(const QList<HistorialRow>& rows);
    // Whether every row given is on the list.
    bool complete() const { return built_ == rows_.size(); }

private:
    void buildPortion();

    game::ExplorerUrls explorer_;
    QVBoxLayout* layout_;
    QTimer portion_;
    QList<HistorialRow> rows_;
    qsizetype built_ = 0;
};

} // namespace cascalux::historial
