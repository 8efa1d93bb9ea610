#pragma once

#include "app/game/game_contract.h"
#include "app/game/payment_book.h"
#include "platform/chain/units.h"

#include <QList>
#include <QString>

namespace cascalux::historial {

using chain::Wei;

// One line of the player's history: a payment, a basket entry, a draw won, a refund or a
// payment of the contract that did not reach the wallet.
struct HistorialRow {
    enum class Kind { Pago, Entrada, Premio, Reembolso, PagoFallido };

    Kind kind = Kind::Pago;
    int nido = 0;
    int canasta = 0;   // 0 for a payment, which is of a nest only
    Wei monto = 0;     // the BNB that moved; 0 for an entry
    qint64 numero = 0; // the player's number of an entry or a draw won; else 0
    quint64 bloque = 0;
    quint64 fechaSegundos = 0; // the block's time, seconds since 1970-01-01 UTC; 0 while unknown
    QString transactionHash;   // "0x" + 64 lower-case hexadecimal digits
    quint64 logIndex = 0;      // the event's place in its block; 0 for an entry

    friend bool operator==(const HistorialRow&, const HistorialRow&) = default;
};

// What the totals at the top of the history count.
struct HistorialTotals {
    Wei pagado = 0;
    Wei reembolsado = 0;
    int sorteosJugados = 0;
    int sorteosGanados = 0;

    friend bool operator==(const HistorialTotals&, const HistorialTotals&) = default;
};

HistorialTotals totalsOf(const QList<HistorialRow>& rows);

// Both lists in one, each row once (the same event read twice counts once), newest first.
QList<HistorialRow> mergedNewestFirst(QList<HistorialRow> rows, const QList<HistorialRow>& more);

// The rows the game contract's logs make for the wallet: its payments (payer), the draws it
// won, its refunds and the payments to it that failed. Logs of other contracts or events, of
// another address, or of a nest or basket out of range, make none. Payment amounts, prizes and
// dates are left 0 for the caller to fill.
QList<HistorialRow> rowsOfLogs(const game::GameContract& contract, const QString& wallet,
                               const QList<chain::Log>& logs);

// The rows of the wallet's confirmed basket entries of the contract; their dates are the times
// the entries were made on this computer.
QList<HistorialRow> rowsOfEntries(const QList<game::EnteredBasket>& entries,
                                  const QString& contract);

} // namespace cascalux::historial
