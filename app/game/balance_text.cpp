/*
 * Formats an optional balance as one display line, rounding to four decimals: 0.00001 reads
 * 0.0000.
 */
#include "app/game/balance_text.h"

namespace cascalux::game {

QString balanceText(const std::optional<double>& balanceBnb) {
    if (!balanceBnb) {
        return QStringLiteral("Balance: --");
    }
    return QStringLiteral("Balance: %1 BNB").arg(*balanceBnb, 0, 'f', 4);
}

} // namespace cascalux::game
