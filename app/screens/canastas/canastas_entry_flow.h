#pragma once

#include "app/game/lifetime.h"
#include "app/screens/canastas/canastas_entry_timings.h"
#include "app/screens/canastas/canastas_view.h"
#include "platform/chain/sleep.h"

#include <QCoro/QCoroTask>

namespace cascalux::canastas {

class CanastasScreenState;

// A tap on a basket: the basket read and the refusal of a listed address, the checking notice,
// the confirmation, the hash and gas checks, the entry transaction under the processing notice,
// the receipt, the player number, and the incubator. Until the send it stops quietly when the
// screen is gone; from the send on it runs to its end on what it copied, shows nothing and
// opens nothing once the screen has gone.
class CanastasEntryFlow {
public:
    CanastasEntryFlow(CanastasScreenState& state, CanastasView& view,
                      game::Lifetime::Guard screenShown, CanastasEntryTimings timings,
                      chain::Sleep sleep);

    // Each run is independent and owns what it uses: the flow may be destroyed at any wait.
    QCoro::Task<> entrarCanasta(int canasta);

private:
    CanastasScreenState& state_;
    CanastasView& view_;
    game::Lifetime::Guard screenShown_;
    CanastasEntryTimings timings_;
    chain::Sleep sleep_;
};

} // namespace cascalux::canastas
