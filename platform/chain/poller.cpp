/*
 * Drives an asynchronous read from a repeating timer. Each timeout runs tick(), and reading_ and
 * tickSkipped_ carry what a tick during a running read must leave for that read's end.
 */
#include "platform/chain/poller.h"

#include <QPointer>
#include <QtDebug>
#include <exception>
#include <utility>

namespace cascalux::chain {

Poller::Poller(std::chrono::milliseconds period, Read read, QObject* owner)
    : QObject(owner)
    , read_(std::move(read)) {
    timer_.setInterval(period);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void Poller::start() {
    timer_.start();
}

void Poller::stop() {
    timer_.stop();
    // Forgotten here, so that a read still running does not start another for a tick from before
    // the stop.
    tickSkipped_ = false;
}

QCoro::Task<> Poller::tick() {
    if (reading_) {
        tickSkipped_ = true;
        co_return;
    }
    reading_ = true;
    QPointer<Poller> self(this);
    // A copy: the poller, and the read with it, may be gone before the read ends.
    const Read read = read_;
    try {
        co_await read();
    } catch (const std::exception& error) {
        qDebug().noquote() << "Poll failed, reading again at the next tick:" << error.what();
    }
    if (!self) {
        co_return;
    }
    reading_ = false;
    // The exchange clears the flag even when the timer is stopped. With a period of 5 s, a read
    // from second 5 to 12 skips the tick at 10, so the next read starts at 12 and the next tick
    // comes at 17.
    if (std::exchange(tickSkipped_, false) && timer_.isActive()) {
        timer_.start();
        tick();
    }
}

} // namespace cascalux::chain
