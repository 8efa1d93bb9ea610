/*
 * Turns the contract's decoded events and the saved basket entries into history rows, then merges
 * and totals them. rowsOfLogs and rowsOfEntries return their rows unsorted; mergedNewestFirst
 * joins two lists and puts them in order, and totalsOf adds up a finished list. The functions
 * share no state, and an event that does not qualify is dropped without an error.
 */
#include "app/screens/historial/historial_row.h"

#include <algorithm>
#include <tuple>

namespace cascalux::historial {

namespace {

using Kind = HistorialRow::Kind;

// A nest or basket number of an event, or 0 when it is out of range.
int numberIn(const chain::BigInt& value, int highest) {
    // The range is tested on the big number before it is narrowed, so a value too large for an int
    // is not converted. With highest 3, a nest of 3 stays 3, while 0 and 4 both give 0.
    return value >= 1 && value <= highest ? value.convert_to<int>() : 0;
}

// A row of an event that names the wallet in a nest and basket within range.
std::optional<HistorialRow> rowOf(Kind kind, const chain::BigInt& nido,
                                  const chain::BigInt& canasta, const chain::Log& log) {
    HistorialRow row;
    row.kind = kind;
    row.nido = numberIn(nido, 3);
    // A payment names no basket, so its 0 is legitimate here; for the other kinds 0 means out of
    // range and the row is refused below.
    row.canasta = kind == Kind::Pago ? 0 : numberIn(canasta, 10);
    // A row needs its block to be sorted and its transaction hash to be told from others, so a log
    // lacking either makes no row.
    if (row.nido == 0 || (kind != Kind::Pago && row.canasta == 0) || !log.blockNumber ||
        log.transactionHash.isEmpty()) {
        return std::nullopt;
    }
    row.bloque = *log.blockNumber;
    row.transactionHash = log.transactionHash;
    row.logIndex = log.logIndex.value_or(0);
    return row;
}

// The kind is part of the key because an entry has log index 0: without it, an entry and a payment
// logged at index 0 of the same transaction would count as one.
auto identity(const HistorialRow& row) {
    return std::tuple(row.kind, row.transactionHash, row.logIndex);
}

} // namespace

// Draws played are counted from entries, not payments. Prizes add to the count of draws won but
// not to an amount, and failed payments change nothing.
HistorialTotals totalsOf(const QList<HistorialRow>& rows) {
    HistorialTotals totals;
    for (const HistorialRow& row : rows) {
        switch (row.kind) {
        case Kind::Pago:
            totals.pagado += row.monto;
            break;
        case Kind::Entrada:
            totals.sorteosJugados += 1;
            break;
        case Kind::Premio:
            totals.sorteosGanados += 1;
            break;
        case Kind::Reembolso:
            totals.reembolsado += row.monto;
            break;
        case Kind::PagoFallido:
            break;
        }
    }
    return totals;
}

// When both lists hold an event, the copy in the first list stays, along with its amount and date.
// Each new row is compared with all those kept so far, so repeats within the second list are
// dropped too.
QList<HistorialRow> mergedNewestFirst(QList<HistorialRow> rows, const QList<HistorialRow>& more) {
    for (const HistorialRow& row : more) {
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const HistorialRow& kept) {
            return identity(kept) == identity(row);
        });
        if (!known) {
            rows.append(row);
        }
    }
    // Block first, then place in the block, both descending: (100, 2), (101, 0), (100, 5) become
    // (101, 0), (100, 5), (100, 2). Ties keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [](const HistorialRow& a, const HistorialRow& b) {
        return std::tuple(a.bloque, a.logIndex) > std::tuple(b.bloque, b.logIndex);
    });
    return rows;
}

QList<HistorialRow> rowsOfLogs(const game::GameContract& contract, const QString& wallet,
                               const QList<chain::Log>& logs) {
    // The comparisons with the events' addresses below are case-sensitive, so the wallet is
    // brought to lower case once.
    const QString address = wallet.toLower();
    QList<HistorialRow> rows;
    const auto keep = [&rows](std::optional<HistorialRow> row) {
        if (row) {
            rows.append(std::move(*row));
        }
    };
    for (const game::HashGenerado& event : contract.hashGenerados(logs)) {
        if (event.jugador == address) {
            keep(rowOf(Kind::Pago, event.nido, 0, event.log));
        }
    }
    for (const game::GanadorDeclarado& event : contract.ganadoresDeclarados(logs)) {
        if (event.ganador == address) {
            auto row = rowOf(Kind::Premio, event.nido, event.canasta, event.log);
            // A winning number below 1 or beyond qint64 drops the whole prize, not just its
            // number; the test also has to come before the conversion.
            if (row && event.numero >= 1 && event.numero <= std::numeric_limits<qint64>::max()) {
                row->numero = event.numero.convert_to<qint64>();
                keep(std::move(row));
            }
        }
    }
    for (const game::Reembolsado& event : contract.reembolsos(logs)) {
        if (event.jugador == address) {
            auto row = rowOf(Kind::Reembolso, event.nido, event.canasta, event.log);
            if (row) {
                row->monto = event.monto;
            }
            keep(std::move(row));
        }
    }
    for (const game::PagoFallido& event : contract.pagosFallidos(logs)) {
        if (event.destinatario == address) {
            auto row = rowOf(Kind::PagoFallido, event.nido, event.canasta, event.log);
            if (row) {
                row->monto = event.monto;
            }
            keep(std::move(row));
        }
    }
    return rows;
}

QList<HistorialRow> rowsOfEntries(const QList<game::EnteredBasket>& entries,
                                  const QString& contract) {
    QList<HistorialRow> rows;
    for (const game::EnteredBasket& entry : entries) {
        // Entries made with another contract are skipped. Letter case is ignored, since the same
        // address may be written in either.
        if (entry.contract.compare(contract, Qt::CaseInsensitive) != 0) {
            continue;
        }
        HistorialRow row;
        row.kind = Kind::Entrada;
        row.nido = entry.nido;
        row.canasta = entry.canasta;
        row.numero = entry.numero;
        row.bloque = entry.bloque;
        // Milliseconds become whole seconds, so 1999 gives 1. A negative time becomes 0, which the
        // rows treat as unknown, instead of wrapping to a huge unsigned value.
        row.fechaSegundos = static_cast<quint64>(std::max<qint64>(entry.timeMs, 0) / 1000);
        row.transactionHash = entry.transactionHash;
        rows.append(row);
    }
    return rows;
}

} // namespace cascalux::historial
