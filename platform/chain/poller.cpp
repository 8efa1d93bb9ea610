#include "platform/chain/poller.h"

#include <QPointer>
#include <QtDebug>
#include <exception>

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
}

QCoro::Task<> Poller::tick() {
    if (reading_) {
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
    if (self) {
        reading_ = false;
    }
}

} // namespace cascalux::chain
