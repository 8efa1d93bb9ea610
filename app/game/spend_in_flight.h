#pragma once

namespace cascalux::game {

// Marks a payment or a basket entry on its way for as long as it lives: while one is, nothing
// changes the endpoint for the player's sake. UI thread only.
class SpendInFlight {
public:
    SpendInFlight();
    SpendInFlight(SpendInFlight&& other) noexcept;
    SpendInFlight(const SpendInFlight&) = delete;
    SpendInFlight& operator=(const SpendInFlight&) = delete;
    SpendInFlight& operator=(SpendInFlight&&) = delete;
    ~SpendInFlight();

    // True while any payment or entry of the process is on its way.
    static bool any();

private:
    bool holds_ = true;
};

} // namespace cascalux::game
