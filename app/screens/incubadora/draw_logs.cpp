/*
 * Picks the player's winner out of raw draw logs and turns topics, data and amounts into usable
 * values. ganadorDeclarado puts one log through the small predicates, primerGanador applies it to
 * a list in block order, and elPrimero settles two results found separately. The functions share
 * no state.
 */
#include "app/screens/incubadora/draw_logs.h"

#include <algorithm>

namespace cascalux::incubadora {

namespace {

// A 32-byte topic is 64 digits with the 20-byte address in its last 40; the digits before it are
// padding.
constexpr int kAddressDigits = 40;

} // namespace

BigInt topicABigInt(const std::optional<QString>& topic) {
    return chain::parseQuantity(topic.value_or(QStringLiteral("0x0")));
}

QString direccionDeTopic(const QString& topic) {
    if (topic.size() < kAddressDigits) {
        return QString();
    }
    return QStringLiteral("0x") + topic.right(kAddressDigits).toLower();
}

bool esDeMiCanasta(const chain::Log& log, int nido, int canasta) {
    // The size test comes first so that topics 1 and 2 can be read; callers also rely on it before
    // they read topic 3.
    return log.topics.size() >= 4 && topicABigInt(log.topics.at(1)) == nido &&
           topicABigInt(log.topics.at(2)) == canasta;
}

bool esEvento(const chain::Log& log, const QString& topic0) {
    return !log.topics.isEmpty() && log.topics.first().compare(topic0, Qt::CaseInsensitive) == 0;
}

BigInt numeroDeDatos(const chain::Log& log) {
    return chain::parseQuantity(log.data);
}

bool esDelContrato(const chain::Log& log, const QString& contrato) {
    return log.address.compare(contrato, Qt::CaseInsensitive) == 0;
}

std::optional<GanadorLeido> ganadorDeclarado(const chain::Log& log, const QString& topic0,
                                             const MiSorteo& sorteo) {
    // A log in the entry's own block is dropped: with an entry at 100, block 100 fails and 101
    // passes. The data is parsed only after these tests, so unreadable data in another basket's
    // log does not throw.
    if (!esDelContrato(log, sorteo.contrato) || !esEvento(log, topic0) ||
        !esDeMiCanasta(log, sorteo.nido, sorteo.canasta) || !log.blockNumber ||
        *log.blockNumber <= sorteo.bloqueEntrada) {
        return std::nullopt;
    }
    GanadorLeido ganador{direccionDeTopic(log.topics.at(3)), numeroDeDatos(log), *log.blockNumber};
    if (ganador.numero <= 0) {
        return std::nullopt;
    }
    return ganador;
}

std::optional<GanadorLeido> primerGanador(const QList<chain::Log>& logs, const QString& topic0,
                                          const MiSorteo& sorteo) {
    QList<chain::Log> enOrden = logs;
    // The logs may come newest first. With an entry at 100 and winners at 130 and 120, sorting
    // makes 120 the answer. Logs without a block sort as 0 and are rejected later.
    std::stable_sort(enOrden.begin(), enOrden.end(), [](const chain::Log& a, const chain::Log& b) {
        return a.blockNumber.value_or(0) < b.blockNumber.value_or(0);
    });
    for (const chain::Log& log : enOrden) {
        if (std::optional<GanadorLeido> ganador = ganadorDeclarado(log, topic0, sorteo)) {
            return ganador;
        }
    }
    return std::nullopt;
}

std::optional<GanadorLeido> elPrimero(const std::optional<GanadorLeido>& uno,
                                      const std::optional<GanadorLeido>& otro) {
    if (!uno || !otro) {
        return uno ? uno : otro;
    }
    // On equal blocks the first argument wins.
    return otro->bloque < uno->bloque ? otro : uno;
}

QString formatearBnb(const Wei& wei) {
    // Six fixed decimals guarantee a point, which stops the trimming of zeros: "10.000000" becomes
    // "10." and then "10", never "1".
    QString text = QString::number(chain::weiToBnb(wei), 'f', 6);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    return text;
}

} // namespace cascalux::incubadora
