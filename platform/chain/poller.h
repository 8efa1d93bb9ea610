#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace cascalux::chain {

// Runs an asynchronous read once per period on behalf of its owner (its QObject parent), for as
// long as it is started. A tick that comes while the previous read still runs is skipped, so
// reads never overlap; the read it skipped then starts as soon as the late one ends, and the
// period starts again from there. A read's failure is logged and the next tick reads again.
//
// It stops with its owner. A read already on its way then runs to its end: the read checks its
// own guard after each wait, and the poller touches nothing of itself afterwards.
class Poller : public QObject {
    Q_OBJECT

public:
    using Read = std::function<QCoro::Task<>()>;

    Poller(std::chrono::milliseconds period, Read read, QObject* owner);

    // The first read comes one period after the start. Starting again restarts the period.
    void start();
    void stop();
    bool isActive() const { return timer_.isActive(); }
    // True while a read is on its way.
    bool isReading() const { return reading_; }

private:
    QCoro::Task<> tick();

    QTimer timer_;
    Read read_;
    bool reading_ = false;
    bool tickSkipped_ = false;
};

} // namespace cascalux::chain
