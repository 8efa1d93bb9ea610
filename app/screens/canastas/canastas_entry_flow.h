#pragma once

#include "app/game/lifetime.h"
#include "app/screens/canastas/canastas_entry_timings.h"
#include "app/screens/canastas/canastas_view.h"
#include "platform/chain/sleep.h"

#include <QCoro/QCoroTask>
#include <memory>

namespace cascalux::canastas {

class CanastasScreenState;

// A tap on a basket: the signing key, the basket read and the refusal of a listed address, the
// checking notice, the confirmation, the wallet texts, hash and gas checks, the entry
// transaction under the processing notice (CanastasEntryTransaction), and the incubator. Until
// the send it stops quietly when the screen is gone; from the send on it runs to its end on what
// it copied, shows nothing and opens nothing once the screen has gone.
class CanastasEntryFlow {
public:
    CanastasEntryFlow(CanastasScreenState& state, CanastasView& view,
                      game::Lifetime::Guard screenShown, CanastasEntryTimings timings,
                      chain::Sleep sleep);

    // Each run owns what it uses: the flow may be destroyed at any wait. A tap while an entry
    // runs is ignored.
    QCoro::Task<> entrarCanasta(int canasta);

private:
    CanastasScreenState& state_;
    CanastasView& view_;
    game::Lifetime::Guard screenShown_;
    CanastasEntryTimings timings_;
    chain::Sleep sleep_;
    // True while an entry of this flow runs; its runs hold it too.
    std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
};

} // namespace cascalux::canastas
