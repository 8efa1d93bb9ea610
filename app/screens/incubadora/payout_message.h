#pragma once

#include "app/screens/incubadora/draw_payouts.h"

#include <QString>
#include <optional>

namespace cascalux::incubadora {

// The payout panel: orange for a payment that did not arrive, green for a refund received.
struct PayoutMessage {
    enum class Tone { Warning, Refund };

    Tone tone;
    QString title;
    QString text;

    bool operator==(const PayoutMessage&) const = default;
};

// The one message the draw's payouts give the player, if any (the first case that applies).
std::optional<PayoutMessage> payoutMessage(const PagosDelSorteo& pagos);

} // namespace cascalux::incubadora
