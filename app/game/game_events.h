#pragma once

#include "platform/chain/log.h"
#include "platform/chain/units.h"

#include <QString>

namespace cascalux::game {

using chain::BigInt;
using chain::Wei;

// The game contract's events as the flows use them. Addresses and hashes are "0x" + lower-case
// hexadecimal digits; numbers stay unbounded, so a value out of any range simply matches no
// nest or basket. Each keeps the log it came from (block number, transaction, index).

struct HashGenerado {
    QString jugador;
    BigInt nido;
    QString hashPago;
    chain::Log log;
};

struct GanadorDeclarado {
    BigInt nido;
    BigInt canasta;
    QString ganador;
    BigInt numero;
    chain::Log log;
};

struct PagoFallido {
    BigInt nido;
    BigInt canasta;
    QString destinatario;
    Wei monto;
    chain::Log log;
};

struct Reembolsado {
    BigInt nido;
    BigInt canasta;
    QString jugador;
    Wei monto;
    chain::Log log;
};

} // namespace cascalux::game
