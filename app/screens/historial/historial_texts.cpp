/*
 * Writes the Spanish texts of the history: a row's title, place, amount and block, the totals, and
 * the progress and ending of a reading. The functions keep no state and touch no widgets. An empty
 * string means there is nothing to show, and the screen and the row view hide or leave out the
 * label for it.
 */
#include "app/screens/historial/historial_texts.h"

#include <QDateTime>

namespace cascalux::historial::texts {

namespace {

using Kind = HistorialRow::Kind;
using Stage = HistorialLoadStatus::Stage;

const QString kSeparator = QStringLiteral(" · ");

} // namespace

QString bnb(const Wei& wei) {
    // Amounts are held in wei, with 18 decimals to one BNB: 500000000000000000 wei is half a BNB.
    return chain::formatUnits(wei, 18) + QStringLiteral(" BNB");
}

QString rowTitle(const HistorialRow& row) {
    switch (row.kind) {
    case Kind::Pago:
        return QStringLiteral("💳 Pago de entrada");
    case Kind::Entrada:
        return QStringLiteral("🧺 Entrada a la canasta");
    case Kind::Premio:
        return QStringLiteral("🏆 ¡Sorteo ganado!");
    case Kind::Reembolso:
        return QStringLiteral("💸 Reembolso recibido");
    case Kind::PagoFallido:
        // Leaves the switch for the last return, so the function has a result on every path.
        break;
    }
    return QStringLiteral("⚠️ Pago no entregado");
}

QString rowPlace(const HistorialRow& row) {
    QStringList parts{QStringLiteral("Nido Cripto %1").arg(row.nido)};
    // Parts at 0 are left out. A payment in nest 2 reads "Nido Cripto 2"; a prize there in basket
    // 7 with number 45 reads "Nido Cripto 2 · Canasta 7 · Número 45".
    if (row.canasta > 0) {
        parts << QStringLiteral("Canasta %1").arg(row.canasta);
    }
    if (row.numero > 0) {
        parts << QStringLiteral("Número %1").arg(row.numero);
    }
    return parts.join(kSeparator);
}

QString rowAmount(const HistorialRow& row) {
    switch (row.kind) {
    case Kind::Pago:
        // The sign is the typographic minus, not the keyboard hyphen, which matters to code that
        // searches or compares this text.
        return QStringLiteral("−") + bnb(row.monto);
    case Kind::Premio:
    case Kind::Reembolso:
        return QStringLiteral("+") + bnb(row.monto);
    case Kind::PagoFallido:
        // No sign, because this money did not reach the wallet.
        return bnb(row.monto);
    case Kind::Entrada:
        break;
    }
    return QString();
}

QString rowBlock(const HistorialRow& row) {
    QString text = QStringLiteral("📦 Bloque %1").arg(row.bloque);
    // A time of 0 is unknown and would otherwise print as a date in 1970, so the block stands
    // alone.
    if (row.fechaSegundos > 0) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(qint64(row.fechaSegundos));
        text += kSeparator + time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    return text;
}

QString totalsText(const HistorialTotals& totals) {
    return QStringList{QStringLiteral("💳 Pagado: %1").arg(bnb(totals.pagado)),
                       QStringLiteral("💸 Reembolsos recibidos: %1").arg(bnb(totals.reembolsado)),
                       QStringLiteral("🧺 Sorteos jugados: %1").arg(totals.sorteosJugados),
                       QStringLiteral("🏆 Sorteos ganados: %1").arg(totals.sorteosGanados)}
        .join(QLatin1Char('\n'));
}

QString blocksText(const HistorialLoadStatus& status) {
    // Without the latest block there is no total to count towards yet.
    if (!status.lastBlock) {
        return QStringLiteral("📦 Consultando el último bloque...");
    }
    // Both ends count: blocks 100 to 104 are 5. The comparison comes first because the numbers are
    // unsigned, and a last block of 98 against a first of 100 would wrap to a huge total instead
    // of 0.
    const quint64 blocks =
        *status.lastBlock >= status.firstBlock ? *status.lastBlock - status.firstBlock + 1 : 0;
    return QStringLiteral("📦 Bloques leídos: %1 de %2").arg(status.blocksRead).arg(blocks);
}

QString endText(const HistorialLoadStatus& status) {
    switch (status.stage) {
    case Stage::Reading:
    case Stage::Done:
        return QString();
    case Stage::Cancelled:
        return QStringLiteral("🛑 Lectura cancelada: tu historial puede estar incompleto.");
    case Stage::Failed:
        break;
    }
    // A node that refuses log searches will not be helped by a retry, so that text suggests
    // another RPC; the other failures suggest opening the history again.
    return status.logsRefused
               ? QStringLiteral(
                     "⚠️ Este RPC no permite buscar Eventos del contrato. Elige otro "
                     "RPC y vuelve a abrir tu historial.")
               : QStringLiteral("⚠️ El RPC no respondió y la lectura se detuvo: tu historial "
                                "puede estar incompleto. Vuelve a abrirlo en un momento.");
}

} // namespace cascalux::historial::texts
