#pragma once

#include "platform/chain/units.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cascalux::nido {

using chain::Wei;

// What the nest screen asks of the chain through the selected endpoint. The app's version
// runs on a chain client (RemoteNidoChain); tests script their own.
class NidoChain {
public:
    virtual ~NidoChain() = default;

    // The balance of the address at the latest block.
    virtual QCoro::Task<Wei> getBalance(QString address) = 0;
    // precioNido(nido) of the game contract, through a contract handle built from the ABI text.
    virtual QCoro::Task<Wei> precioNido(QString abiJson, int nido) = 0;
    // Closes the connections; requests still running fail.
    virtual void close() = 0;
};

} // namespace cascalux::nido
