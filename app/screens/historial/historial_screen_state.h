#pragma once

#include "app/game/lifetime.h"
#include "app/screens/historial/historial_args.h"
#include "app/screens/historial/historial_cache.h"
#include "app/screens/historial/historial_dependencies.h"
#include "app/screens/historial/historial_load.h"
#include "app/screens/historial/historial_row.h"

#include <QObject>
#include <memory>
#include <optional>

namespace cascalux::historial {

// The history screen's state: the rows already kept (the cached chain rows and the payment
// book's confirmed entries) and those the reading of the new blocks adds, newest first, with
// their totals. When the reading has read every block, what it read is cached with the last
// block; a reading cancelled or failed caches nothing. Every change emits changed().
class HistorialScreenState : public QObject {
    Q_OBJECT

public:
    HistorialScreenState(HistorialArgs args, HistorialDependencies dependencies,
                         QObject* parent = nullptr);
    ~HistorialScreenState() override;

    // Reads the kept rows and starts the reading of the new blocks.
    void start();
    // "Cancelar": the reading ends at once.
    void cancelar();

    const QList<HistorialRow>& rows() const { return rows_; }
    HistorialTotals totals() const { return totalsOf(rows_); }
    // The reading of the new blocks, once started.
    const HistorialLoadStatus* load() const { return load_ ? &load_->status() : nullptr; }
    const game::ExplorerUrls& explorer() const { return dependencies_.explorer; }
    // Why the reading could not start, if it could not.
    const QString& failure() const { return failure_; }

signals:
    void changed();

private:
    QCoro::Task<> readEntries();
    void startLoad();
    void onLoadChanged();
    void render();

    game::Lifetime lifetime_;
    HistorialArgs args_;
    HistorialDependencies dependencies_;
    HistorialCache cache_;
    std::optional<HistorialSnapshot> cached_;
    QList<HistorialRow> entries_;
    std::unique_ptr<HistorialLoad> load_;
    QList<HistorialRow> rows_;
    QString failure_;
};

} // namespace cascalux::historial
