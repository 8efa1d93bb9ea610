/*
 * Gathers the history from three sources, the cache, the saved entries and a reading of the chain,
 * into one list for the screen. start reads the cache first, because the reading begins after its
 * last block, then launches the entries and the reading, which finish in either order. Whichever
 * reports, render merges all three again from scratch and emits changed. A completed reading is
 * also written back to the cache.
 */
#include "app/screens/historial/historial_screen_state.h"

#include "app/game/diagnostic.h"
#include "app/game/payment_book.h"

namespace cascalux::historial {

// args_ and dependencies_ are declared before cache_, which is built from the members because the
// parameters have been moved from by then.
HistorialScreenState::HistorialScreenState(HistorialArgs args, HistorialDependencies dependencies,
                                           QObject* parent)
    : QObject(parent)
    , args_(std::move(args))
    , dependencies_(std::move(dependencies))
    , cache_(dependencies_.preferences, args_.publicAddress, args_.contractAddress,
             dependencies_.deploymentBlock) {
}

HistorialScreenState::~HistorialScreenState() {
    lifetime_.end();
}

void HistorialScreenState::start() {
    cached_ = cache_.read();
    render();
    readEntries();
    startLoad();
}

void HistorialScreenState::cancelar() {
    if (load_) {
        load_->cancel();
    }
}

// Started and not awaited: it catches its own failures.
QCoro::Task<> HistorialScreenState::readEntries() {
    // Taken before the wait: the state may be destroyed while the entries are being read, and then
    // no member may be touched.
    const auto alive = lifetime_.guard();
    const game::PaymentBook book(dependencies_.secureStore, dependencies_.clockMs);
    try {
        const QList<game::EnteredBasket> entries = co_await book.enteredBaskets();
        if (!alive) {
            co_return;
        }
        entries_ = rowsOfEntries(entries, args_.contractAddress);
        render();
    } catch (...) {
        game::diagnostic(QStringLiteral("No se pudieron leer las entradas guardadas: ") +
                         game::failureText(std::current_exception()));
    }
}

void HistorialScreenState::startLoad() {
    try {
        game::GameContract contract(args_.abiJson, args_.contractAddress);
        // The cached last block has been read already, so a cache up to 1200 starts the reading at
        // 1201. Without a cache it starts at the contract's deployment block.
        const quint64 first = cached_ ? cached_->lastBlock + 1 : dependencies_.deploymentBlock;
        load_ = std::make_unique<HistorialLoad>(dependencies_.chainFactory(args_.rpcUrl),
                                                std::move(contract), args_.publicAddress, first,
                                                dependencies_.limits);
    } catch (...) {
        // load_ stays null here, which is how the screen tells a reading that could not start from
        // one that failed later.
        failure_ = game::failureText(std::current_exception());
        game::diagnostic(QStringLiteral("No se pudo leer el historial: ") + failure_);
        render();
        return;
    }
    // Connected before start, so that a change emitted during the call is not missed.
    connect(load_.get(), &HistorialLoad::changed, this, &HistorialScreenState::onLoadChanged);
    load_->start();
}

void HistorialScreenState::onLoadChanged() {
    const HistorialLoadStatus& status = load_->status();
    if (status.stage == HistorialLoadStatus::Stage::Done) {
        // The last block kept does not go backwards: with 1200 cached and a node that reports
        // 1198, 1200 is written again.
        const quint64 cachedLast = cached_ ? cached_->lastBlock : 0;
        const QList<HistorialRow> kept = cached_ ? cached_->rows : QList<HistorialRow>{};
        const HistorialSnapshot read{std::max(cachedLast, status.lastBlock.value_or(0)),
                                     mergedNewestFirst(kept, status.rows)};
        try {
            cache_.write(read);
        } catch (...) {
            // A failed write costs only the cache. The rows read are still in load_ and are shown
            // by the render below.
            game::diagnostic(QStringLiteral("No se pudo guardar el historial: ") +
                             game::failureText(std::current_exception()));
        }
    }
    render();
}

void HistorialScreenState::render() {
    QList<HistorialRow> rows = cached_ ? cached_->rows : QList<HistorialRow>{};
    // Cached rows go in first, so their copy wins over the same event read again.
    rows = mergedNewestFirst(std::move(rows), entries_);
    if (load_) {
        rows = mergedNewestFirst(std::move(rows), load_->status().rows);
    }
    rows_ = std::move(rows);
    emit changed();
}

} // namespace cascalux::historial
