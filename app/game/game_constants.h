#pragma once

#include <QtGlobal>

namespace cascalux::game {

// The game's fixed numbers: nests 1..3, baskets 1..10 of at most ten players, one chain.
inline constexpr int kFirstNido = 1;
inline constexpr int kLastNido = 3;
inline constexpr int kFirstCanasta = 1;
inline constexpr int kLastCanasta = 10;
inline constexpr int kPlayersPerCanasta = 10;
inline constexpr qint64 kChainId = 56;
// How many endpoints the build offers before the player adds any.
inline constexpr int kBuiltInEndpointCount = 9;

inline constexpr bool isNido(int nido) {
    return nido >= kFirstNido && nido <= kLastNido;
}

inline constexpr bool isCanasta(int canasta) {
    return canasta >= kFirstCanasta && canasta <= kLastCanasta;
}

} // namespace cascalux::game
