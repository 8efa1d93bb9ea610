#pragma once

#include <QString>

namespace cascalux::historial {

// What the history screen is opened with, read from the nest screen's state.
struct HistorialArgs {
    QString rpcUrl;
    QString contractAddress;
    QString abiJson;
    QString publicAddress;

    friend bool operator==(const HistorialArgs&, const HistorialArgs&) = default;
};

} // namespace cascalux::historial
