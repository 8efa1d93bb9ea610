#pragma once

#include "platform/chain/chain_error.h"
#include "platform/chain/json_rpc_client.h"
#include "platform/chain/log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace cascalux::chain {

// The node-side log filter of one subscription, polled for new entries. Made by
// ChainClient::subscribeLogs, which owns it.
//
// It installs the filter (eth_newFilter), asks for its changes (eth_getFilterChanges) one
// interval after the previous answer, and hands every log to onLog. It ends, calling onEnd once,
// when the node refuses the filter or answers a poll with a JSON-RPC error (an expired or
// unknown filter); a poll that fails on the way (time-out, connection) is tried again at the next
// interval. cancel() ends it quietly and removes the node's filter.
class LogSubscription : public QObject {
    Q_OBJECT

public:
    using LogHandler = std::function<void(const Log&)>;
    using EndHandler = std::function<void(const ChainError&)>;

    LogSubscription(std::shared_ptr<JsonRpcClient> rpc, QJsonObject filter,
                    std::chrono::milliseconds interval, LogHandler onLog, EndHandler onEnd,
                    QObject* parent);

    // True until cancelled or ended.
    bool isActive() const { return active_; }
    // The node's filter id; empty until installed.
    QString filterId() const { return filterId_; }

    // Stops polling and removes the node's filter. No handler is called afterwards.
    void cancel();

    // Stops polling and hands the node's filter id (empty if none) to the caller, which removes
    // it (ChainClient::close()).
    QString stop();

private:
    QCoro::Task<> install(QJsonObject filter);
    QCoro::Task<> poll();
    void deliver(const QJsonArray& changes);
    void end(const ChainError& error);

    std::shared_ptr<JsonRpcClient> rpc_;
    LogHandler onLog_;
    EndHandler onEnd_;
    QTimer timer_;
    QString filterId_;
    bool active_ = true;
};

// Removes a node-side filter, bounded in time; failures are ignored (the node forgets idle
// filters after a few minutes anyway).
QCoro::Task<> uninstallFilter(std::shared_ptr<JsonRpcClient> rpc, QString filterId);

} // namespace cascalux::chain
