#pragma once

#include "platform/chain/log.h"
#include "platform/chain/units.h"

#include <QList>
#include <QString>
#include <optional>

namespace cascalux::incubadora {

using chain::BigInt;
using chain::Wei;

// How the incubator reads the draw's logs (GanadorDeclarado, PagoFallido, Reembolsado): topic 1
// is the nest, topic 2 the basket, topic 3 an address, and the data one number. Logs arrive
// checked by the chain client (32-byte topics, hexadecimal data); what is read here fails with
// a ChainError (BadResponse) for a number the data cannot hold.

// A winner declared in a log of the player's basket.
struct GanadorLeido {
    QString direccion; // "0x" + 40 lower-case hexadecimal digits
    BigInt numero;     // above 0
    std::optional<quint64> bloque;
};

// A topic as a number; 0 when the topic is absent.
BigInt topicABigInt(const std::optional<QString>& topic);

// The address in the last 40 digits of a topic, lower case; empty for a text too short to hold
// one.
QString direccionDeTopic(const QString& topic);

// True for a log with at least four topics whose topics 1 and 2 are the nest and the basket.
bool esDeMiCanasta(const chain::Log& log, int nido, int canasta);

// True when the log is the event whose signature hash is topic0.
bool esEvento(const chain::Log& log, const QString& topic0);

// The log's data read as one number.
BigInt numeroDeDatos(const chain::Log& log);

// The winner of a GanadorDeclarado log of the player's basket; nothing for another event,
// another nest or basket, or a number that is not above 0. Throws for unreadable data.
std::optional<GanadorLeido> ganadorDeclarado(const chain::Log& log, const QString& topic0, int nido,
                                             int canasta);

// The newest winner of the player's basket among the logs (walked from the last to the first);
// nothing when none passes. Throws for a log of the basket whose data cannot be read.
std::optional<GanadorLeido> ganadorMasReciente(const QList<chain::Log>& logs, const QString& topic0,
                                               int nido, int canasta);

// Wei as BNB for the player: six decimals at most, trailing zeros and point dropped
// (10^16 wei is "0.01", 10^18 is "1").
QString formatearBnb(const Wei& wei);

} // namespace cascalux::incubadora
