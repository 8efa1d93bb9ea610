#pragma once

#include "app/screens/canastas/canastas_entry_timings.h"
#include "app/screens/incubadora/incubadora_timings.h"
#include "app/screens/nido/entry_payment.h"
#include "app/screens/nido/nido_entry_flow.h"
#include "request_log.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace cascalux::bench {

// The screens' waits, every one of them the app's own divided by the same factor, so that a
// whole game lasts seconds while each schedule keeps its proportions.
struct GameTimings {
    explicit GameTimings(int divisor);

    std::chrono::milliseconds balancePeriod;
    std::chrono::milliseconds basketBalancePeriod;
    std::chrono::milliseconds settlementPeriod;
    nido::NidoEntryTimings entry;
    nido::EntryPaymentTimings payment;
    canastas::CanastasEntryTimings basketEntry;
    incubadora::IncubadoraTimings incubator;
};

// When each step of the game was reached, in milliseconds on the request log's clock.
struct GameMarks {
    qint64 nestShown = 0;
    qint64 basketShown = 0;
    qint64 incubatorShown = 0;
    // The incubator saw the basket full, and the phases began.
    qint64 drawStarted = 0;
    qint64 winnerKnown = 0;
    qint64 newNestShown = 0;
    // The new nest screen showed its balance and prices; the game's screens were then closed.
    qint64 end = 0;
};

// A whole won or lost game on the devnet through the real screens on one navigation stack in
// a shown window: the nest screen pays the nest's entry, the basket screen enters the basket
// with the new payment hash, simulated players fill the basket, the oracle stand-in draws it,
// the incubator shows the winner and the payouts and goes back to a new nest screen. Dialogs are
// answered as a player does. Every request of the screens goes through the log.
// Returns the marks, or nothing (with the reason on the standard error) when the game stalled.
std::optional<GameMarks> playWholeGame(int nido, int canasta, const GameTimings& timings,
                                       const std::shared_ptr<RequestLog>& log);

} // namespace cascalux::bench
