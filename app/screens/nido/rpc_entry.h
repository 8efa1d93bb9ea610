#pragma once

#include <QString>

namespace cascalux::nido {

// One JSON-RPC endpoint the player can choose: its URL and its chain ID as decimal text
// ("56" for every entry the program creates itself).
struct RpcEntry {
    QString url;
    QString chainId;

    bool operator==(const RpcEntry&) const = default;
};

} // namespace cascalux::nido
