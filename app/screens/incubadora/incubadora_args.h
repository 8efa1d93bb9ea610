#pragma once

#include <QString>

namespace cascalux::incubadora {

// What the incubator is opened with by the basket screen once the player has entered a basket.
struct IncubadoraArgs {
    QString rpcUrl;
    QString contractAddress;
    QString abiJson;
    int nidoId = 0;
    int canastaId = 0;
    qint64 numeroJugador = 0;
    quint64 bloqueEntrada = 0;
    QString playerAddress;
};

} // namespace cascalux::incubadora
