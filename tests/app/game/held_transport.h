#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/transport.h"

#include <QObject>
#include <QPointer>
#include <memory>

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

// A screen's chain factory whose every client waits for the node until it is closed; transport
// follows the newest.
inline auto holdingChainFactory(QPointer<HeldTransport>& transport) {
    return [&transport](const QString&) {
        auto held = std::make_shared<HeldTransport>();
        transport = held.get();
        return std::make_shared<chain::ChainClient>(held);
    };
}

} // namespace cascalux::game::testing
