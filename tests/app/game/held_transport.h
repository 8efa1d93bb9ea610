#pragma once

#include "platform/chain/transport.h"

#include <QObject>

namespace cascalux::game::testing {

// A transport whose requests never get an answer until it is closed. Closing fails them at
// once, inside close(), as closing a real connection does: the waiting operations resume
// before close() returns.
class HeldTransport : public QObject, public chain::Transport {
    Q_OBJECT

public:
    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override;
    void close() override;

    int waiting() const { return waiting_; }

signals:
    void closed();

private:
    int waiting_ = 0;
};

} // namespace cascalux::game::testing
