#pragma once

#include "platform/chain/units.h"

#include <QString>
#include <optional>

namespace cascalux::game {

// An amount typed in BNB: digits with at most one decimal point ("." or ","), at most 18
// decimals, surrounding spaces ignored. Nothing for any other text (signs, exponents, spaces
// inside, more decimals than wei can hold).
std::optional<chain::Wei> parseBnbAmount(const QString& text);

// The exact amount in BNB, as parseBnbAmount reads it back: "0.000021", "1.5", "0".
QString bnbAmountText(const chain::Wei& wei);

} // namespace cascalux::game
