#pragma once

#include "app/game/chain_client_factory.h"
#include "app/game/endpoint_health.h"
#include "app/game/lifetime.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

namespace cascalux::game {

// Checks endpoints side by side, each on a chain client of its own and within one time bound
// for all its requests: eth_blockNumber; eth_chainId (its round trip is the latency); then, on
// the wanted chain, eth_getLogs of the game contract over the last few blocks and a log filter
// (eth_newFilter, eth_getFilterChanges, eth_uninstallFilter). Each endpoint's result is told as
// soon as it is complete. Destroying the check closes its clients: none of its code runs
// afterwards.
class EndpointHealthCheck {
public:
    using Checked = std::function<void(const EndpointHealth&)>;
    using Finished = std::function<void()>;

    EndpointHealthCheck(ChainClientFactory factory, QString contractAddress, quint64 wantedChainId,
                        EndpointHealthLimits limits);
    ~EndpointHealthCheck();
    EndpointHealthCheck(const EndpointHealthCheck&) = delete;
    EndpointHealthCheck& operator=(const EndpointHealthCheck&) = delete;

    // Checks every URL at once; onChecked hears each result, onFinished once all are in.
    void start(const QStringList& urls, Checked onChecked, Finished onFinished);
    bool running() const { return pending_ > 0; }
    const EndpointHealthLimits& limits() const { return limits_; }

private:
    QCoro::Task<> check(QString url);
    void report(const EndpointHealth& health, const std::shared_ptr<chain::ChainClient>& client);

    // Ended first thing in the destructor, checked after every wait.
    Lifetime lifetime_;
    ChainClientFactory factory_;
    QString contractAddress_;
    quint64 wantedChainId_;
    EndpointHealthLimits limits_;
    Checked onChecked_;
    Finished onFinished_;
    QList<std::shared_ptr<chain::ChainClient>> clients_;
    int pending_ = 0;
};

} // namespace cascalux::game
