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

// What tells the player's draw apart in the logs: the game contract (a node may ignore the
// address of a filter), the basket, and the block of the player's entry. Declarations up to
// that block belong to earlier rounds: one in the entry's own block was mined before the entry
// (a drawn basket is cleared by the next entry), while the draw of the player's round answers
// a randomness request, blocks after the entry that filled the basket.
struct MiSorteo {
    QString contrato;
    int nido = 0;
    int canasta = 0;
    quint64 bloqueEntrada = 0;
};

// A winner declared in a log of the player's basket.
struct GanadorLeido {
    QString direccion; // "0x" + 40 lower-case hexadecimal digits
    BigInt numero;     // above 0
    quint64 bloque = 0;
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

// True when the log was emitted by the contract at the address.
bool esDelContrato(const chain::Log& log, const QString& contrato);

// The log's data read as one number.
BigInt numeroDeDatos(const chain::Log& log);

// The winner of a GanadorDeclarado log of the player's draw; nothing for another contract or
// event, another nest or basket, a log up to the entry block or outside any block, or a number
// that is not above 0. Throws for unreadable data.
std::optional<GanadorLeido> ganadorDeclarado(const chain::Log& log, const QString& topic0,
                                             const MiSorteo& sorteo);

// The winner of the player's draw among the logs: the first declaration after the entry block.
// Once the basket is drawn again, later ones are other rounds' winners. Nothing when none
// passes; throws for a log of the basket before it whose data cannot be read (it might have
// been the player's).
std::optional<GanadorLeido> primerGanador(const QList<chain::Log>& logs, const QString& topic0,
                                          const MiSorteo& sorteo);

// The one of the two declared first (the lower block); either when only one is there.
std::optional<GanadorLeido> elPrimero(const std::optional<GanadorLeido>& uno,
                                      const std::optional<GanadorLeido>& otro);

// Wei as BNB for the player: six decimals at most, trailing zeros and point dropped
// (10^16 wei is "0.01", 10^18 is "1").
QString formatearBnb(const Wei& wei);

} // namespace cascalux::incubadora
