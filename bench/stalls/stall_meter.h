#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

namespace cascalux::bench {

// The longest time the event loop could not turn: the longest gap between the ticks of a 1 ms
// timer (a gap over 16 ms is a dropped frame). Work run straight from the bench between two
// turns counts too: the tick after it ends the gap.
class StallMeter {
public:
    StallMeter();

    // Forgets the gaps so far.
    void restart();
    double longestMs() const { return longestMs_; }

    // Turns the event loop until done() holds or the time limit passes; false on the limit.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void runFor(std::chrono::milliseconds duration);

private:
    void tick();

    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 lastTickNs_ = 0;
    double longestMs_ = 0;
    std::function<void()> onTick_;
};

} // namespace cascalux::bench
