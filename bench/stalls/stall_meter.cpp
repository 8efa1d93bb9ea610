/*
 * Each timer tick both measures the gap since the last one and tests the current wait's condition,
 * so measuring and waiting share one event loop.
 */
#include "stall_meter.h"

#include <QEventLoop>
#include <algorithm>

namespace cascalux::bench {

StallMeter::StallMeter() {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(1);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
    clock_.start();
    ticker_.start();
}

void StallMeter::restart() {
    // Time already spent since the last tick is left out of the next gap.
    lastTickNs_ = clock_.nsecsElapsed();
    longestMs_ = 0;
}

void StallMeter::tick() {
    const qint64 now = clock_.nsecsElapsed();
    longestMs_ = std::max(longestMs_, double(now - lastTickNs_) / 1e6);
    lastTickNs_ = now;
    if (onTick_) {
        onTick_();
    }
}

bool StallMeter::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    bool reached = false;
    const qint64 deadlineNs = clock_.nsecsElapsed() + qint64(limit.count()) * 1000000;
    onTick_ = [&] {
        // Tested before the deadline, so a condition met during a long stall still counts as
        // reached.
        reached = done();
        if (reached || clock_.nsecsElapsed() > deadlineNs) {
            loop.quit();
        }
    };
    loop.exec();
    // The callback refers to this call's locals, and the ticker outlives them.
    onTick_ = nullptr;
    return reached;
}

void StallMeter::runFor(std::chrono::milliseconds duration) {
    runUntil([] { return false; }, duration);
}

} // namespace cascalux::bench
