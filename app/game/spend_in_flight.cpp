/*
 * A process-wide counter rises with each new marker and falls when its holder dies; moving hands
 * over that duty without counting twice.
 */
#include "app/game/spend_in_flight.h"

#include <utility>

namespace cascalux::game {

namespace {

int inFlight = 0;

} // namespace

SpendInFlight::SpendInFlight() {
    ++inFlight;
}

SpendInFlight::SpendInFlight(SpendInFlight&& other) noexcept
    : holds_(std::exchange(other.holds_, false)) {
}

SpendInFlight::~SpendInFlight() {
    if (holds_) {
        --inFlight;
    }
}

bool SpendInFlight::any() {
    return inFlight > 0;
}

} // namespace cascalux::game
