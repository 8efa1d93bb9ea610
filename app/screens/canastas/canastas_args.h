#pragma once

#include <QString>

namespace cascalux::canastas {

// What the basket screen is opened with, read from the nest screen's state when it is built.
struct CanastasArgs {
    QString rpcUrl;
    QString contractAddress;
    QString abiJson;
    QString publicAddress;
    int nidoId = 0;
    QString userId;
    QString userIdSignature;
    QString paymentHash;
    qint64 chainId = 0;

    friend bool operator==(const CanastasArgs&, const CanastasArgs&) = default;
};

} // namespace cascalux::canastas
