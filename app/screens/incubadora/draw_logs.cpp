#include "app/screens/incubadora/draw_logs.h"

namespace cascalux::incubadora {

namespace {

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
    return log.topics.size() >= 4 && topicABigInt(log.topics.at(1)) == nido &&
           topicABigInt(log.topics.at(2)) == canasta;
}

bool esEvento(const chain::Log& log, const QString& topic0) {
    return !log.topics.isEmpty() && log.topics.first().compare(topic0, Qt::CaseInsensitive) == 0;
}

BigInt numeroDeDatos(const chain::Log& log) {
    return chain::parseQuantity(log.data);
}

std::optional<GanadorLeido> ganadorDeclarado(const chain::Log& log, const QString& topic0, int nido,
                                             int canasta) {
    if (!esEvento(log, topic0) || !esDeMiCanasta(log, nido, canasta)) {
        return std::nullopt;
    }
    GanadorLeido ganador{direccionDeTopic(log.topics.at(3)), numeroDeDatos(log), log.blockNumber};
    if (ganador.numero <= 0) {
        return std::nullopt;
    }
    return ganador;
}

std::optional<GanadorLeido> ganadorMasReciente(const QList<chain::Log>& logs, const QString& topic0,
                                               int nido, int canasta) {
    for (auto log = logs.crbegin(); log != logs.crend(); ++log) {
        if (auto ganador = ganadorDeclarado(*log, topic0, nido, canasta)) {
            return ganador;
        }
    }
    return std::nullopt;
}

QString formatearBnb(const Wei& wei) {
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
