#pragma once

#include <QString>
#include <optional>

namespace cascalux::game {

// The balance line of the nest and basket screens: "Balance: --" until a balance was read, then
// four decimals and " BNB".
QString balanceText(const std::optional<double>& balanceBnb);

} // namespace cascalux::game
