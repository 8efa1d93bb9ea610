/*
 * Settles entries whose transaction was still pending. For each one of this contract it fetches
 * the receipt, then drops a reverted entry or records a confirmed one as a draw to follow. Runs
 * take turns on one shared lock and read the book only once they hold it, so a run sees what the
 * one before it changed. settle decides the outcome and offerDraw does the recording. A failure in
 * one entry is logged and leaves it reported as Kept, and the loop goes on.
 */
#include "app/game/entry_settlement.h"

#include "app/game/async_lock.h"
#include "app/game/diagnostic.h"
#include "platform/chain/chain_error.h"

#include <utility>

namespace cascalux::game {

namespace {

// A function-local static gives every EntrySettlement the same lock, whatever its client or
// contract.
AsyncLock& settlementTurns() {
    static AsyncLock lock;
    return lock;
}

QString entryName(const PendingEntry& entry) {
    return QStringLiteral("Nido %1, Canasta %2, transacción %3")
        .arg(entry.nido)
        .arg(entry.canasta)
        .arg(entry.transactionHash);
}

} // namespace

EntrySettlement::EntrySettlement(std::shared_ptr<chain::ChainClient> client, GameContract contract,
                                 std::shared_ptr<PaymentBook> book, DrawRecord draws,
                                 QString playerAddress)
    : client_(std::move(client))
    , contract_(std::move(contract))
    , book_(std::move(book))
    , draws_(std::move(draws))
    , playerAddress_(playerAddress.toLower()) {
}

QCoro::Task<QList<EntrySettlement::Settled>> EntrySettlement::settleAll() const {
    // Passing *this by value puts a copy in the coroutine's frame, so a suspended run does not
    // need this object to stay alive.
    return settleAllOf(*this);
}

QCoro::Task<QList<EntrySettlement::Settled>>
EntrySettlement::settleAllOf(EntrySettlement settlement) {
    // Held until the coroutine ends, early returns included.
    const AsyncLock::Guard turn = co_await settlementTurns().acquire();
    QList<PendingEntry> pending;
    try {
        pending = co_await settlement.book_->pendingEntries();
    } catch (...) {
        diagnostic(QStringLiteral("No se pudieron leer las entradas pendientes: ") +
                   failureText(std::current_exception()));
        co_return {};
    }
    QList<Settled> settled;
    for (const PendingEntry& entry : pending) {
        // Only the entry's side is lowered, so the match counts on contract_.address() being in
        // lower case. Entries of other contracts are left out of the result altogether.
        if (entry.contract.toLower() != settlement.contract_.address()) {
            continue;
        }
        Outcome outcome = Outcome::Kept;
        try {
            outcome = co_await settlement.settle(entry);
        } catch (...) {
            diagnostic(QStringLiteral("Entrada pendiente sin resolver (") + entryName(entry) +
                       QStringLiteral("): ") + failureText(std::current_exception()));
        }
        settled.append({entry, outcome});
    }
    co_return settled;
}

QCoro::Task<EntrySettlement::Outcome> EntrySettlement::settle(PendingEntry entry) {
    const std::optional<chain::Receipt> receipt =
        co_await client_->getTransactionReceipt(entry.transactionHash, kRequestLimit);
    // Without a receipt the outcome is still unknown, so the book is left as it is for a later
    // run.
    if (!receipt) {
        co_return Outcome::Kept;
    }
    if (receipt->status != true) {
        co_await book_->dropEntry(entry.transactionHash);
        diagnostic(QStringLiteral("Entrada revertida, registro descartado: ") + entryName(entry));
        co_return Outcome::Reverted;
    }
    // The draw needs its entry block. The throw is caught in settleAllOf, and the entry is
    // reported as Kept.
    if (!receipt->blockNumber) {
        throw chain::ChainError::badResponse(QStringLiteral("a receipt without a block number"));
    }
    co_return co_await offerDraw(std::move(entry), *receipt->blockNumber);
}

QCoro::Task<EntrySettlement::Outcome> EntrySettlement::offerDraw(PendingEntry entry,
                                                                 quint64 bloqueEntrada) {
    const BigInt numero = co_await contract_.numeroDeJugador(*client_, playerAddress_, entry.nido,
                                                             entry.canasta, kRequestLimit);
    const qint64 numeroJugador = toInt64(numero, QStringLiteral("numeroDeJugador"));
    // The draw is saved before the book is told. If keepEntry then fails, the draw is already on
    // record, and saving it again replaces that record instead of adding a second. If save throws,
    // for example on a player number below 1, keepEntry is not reached.
    draws_.save(DrawInProgress{entry.nido, entry.canasta, numeroJugador, bloqueEntrada,
                               contract_.address(), playerAddress_});
    const EnteredBasket entered{entry.nido,    entry.canasta,         numeroJugador,
                                bloqueEntrada, entry.transactionHash, entry.contract,
                                entry.timeMs};
    co_await book_->keepEntry(entered);
    diagnostic(QStringLiteral("Entrada confirmada, sorteo guardado: ") + entryName(entry));
    co_return Outcome::Offered;
}

} // namespace cascalux::game
