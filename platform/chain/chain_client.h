#pragma once

#include "platform/chain/http_transport.h"
#include "platform/chain/json_rpc_client.h"
#include "platform/chain/log.h"
#include "platform/chain/log_filter.h"
#include "platform/chain/log_subscription.h"
#include "platform/chain/log_subscription_handle.h"
#include "platform/chain/receipt.h"
#include "platform/chain/units.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

namespace cascalux::chain {

// How often a log subscription asks the node for new entries.
inline constexpr std::chrono::milliseconds filterPollInterval{2000};

// The typed eth_* calls on one endpoint. Every call takes an optional time limit; without it a
// call waits as long as the node takes. A call made after close() fails with a Closed error.
//
// The client may be destroyed while calls are on their way: they then fail with a Closed
// error and touch nothing of it. It needs no QObject parent: flows may own it through a
// std::shared_ptr. The helpers beside it (waitForReceipt, getLogsChunked, TransactionSigner)
// take it by reference and follow it with a QPointer, so destroying it ends them with Closed.
class ChainClient : public QObject {
    Q_OBJECT

public:
    // A client of the endpoint's URL: requests a public node turns away for a passing reason
    // are asked again under the default RetryPolicy.
    explicit ChainClient(const QUrl& url, const HttpTransportOptions& options = {},
                         QObject* parent = nullptr);
    // A client on a transport of the caller's: each request is sent under the given policy, once
    // by default.
    explicit ChainClient(std::shared_ptr<Transport> transport, QObject* parent = nullptr,
                         RetryPolicy retry = RetryPolicy::none());
    ~ChainClient() override;

    // eth_chainId: the chain the node is on.
    QCoro::Task<quint64> chainId(TimeLimit limit = {});
    QCoro::Task<Wei> getBalance(QString address, TimeLimit limit = {});
    // eth_call at the given block, or the latest without one; returns the call's output bytes.
    QCoro::Task<QByteArray> call(QString to, QByteArray data, TimeLimit limit = {},
                                 std::optional<quint64> atBlock = {});
    QCoro::Task<Wei> gasPrice(TimeLimit limit = {});
    QCoro::Task<BigInt> estimateGas(QString from, QString to, Wei value, QByteArray data,
                                    TimeLimit limit = {});
    // The sender's next nonce, counting its pending transactions.
    QCoro::Task<BigInt> getTransactionCount(QString address, TimeLimit limit = {});
    // Returns the transaction hash as the node reports it ("0x" + 64 lower-case hex digits).
    QCoro::Task<QString> sendRawTransaction(QByteArray signedTransaction, TimeLimit limit = {});
    // Nothing while the node has no receipt for the transaction (not yet mined, or unknown).
    // A receipt of another transaction is a BadResponse.
    QCoro::Task<std::optional<Receipt>> getTransactionReceipt(QString hash, TimeLimit limit = {});
    // eth_getTransactionByHash: whether the node knows the transaction (pending or mined).
    QCoro::Task<bool> knowsTransaction(QString hash, TimeLimit limit = {});
    // eth_getTransactionByHash: the value the transaction sent. A transaction the node does not
    // know, or another transaction than the one asked for, is a BadResponse.
    QCoro::Task<Wei> transactionValue(QString hash, TimeLimit limit = {});
    // eth_getBlockByNumber: the block's time in seconds since 1970-01-01 UTC. A block the node
    // does not have, or another block than the one asked for, is a BadResponse.
    QCoro::Task<quint64> blockTimestamp(quint64 block, TimeLimit limit = {});
    // eth_getLogs: the logs the filter selects, in the node's order (block, then log index).
    // A node may refuse a range it finds too large: getLogsChunked splits it.
    QCoro::Task<QList<Log>> getLogs(LogFilter filter, TimeLimit limit = {});
    // The logs of the address with topic 0 from fromBlock to toBlock (or the latest block).
    QCoro::Task<QList<Log>> getLogs(QString address, QString topic0, quint64 fromBlock,
                                    std::optional<quint64> toBlock = {}, TimeLimit limit = {});
    QCoro::Task<quint64> blockNumber(TimeLimit limit = {});
    // Any other method; returns the reply's result as it came.
    QCoro::Task<QJsonValue> request(QString method, QJsonArray params, TimeLimit limit = {});

    // Subscribes to the logs the filter selects through a node-side filter polled every interval
    // (see LogSubscription); without a fromBlock it starts at the node's latest block. The
    // subscription lives in this client and ends with it; the handle cancels it when the caller
    // lets go of it first. Throws ChainError (InvalidArgument, Closed) without subscribing.
    [[nodiscard]] LogSubscriptionHandle
    subscribeLogs(const LogFilter& filter, LogSubscription::LogHandler onLog,
                  LogSubscription::EndHandler onEnd,
                  std::chrono::milliseconds interval = filterPollInterval);

    // Stops every subscription, removes the node-side filters they installed, then releases the
    // connection, aborting what is still on its way. Later calls fail with a Closed error.
    void close();

private:
    // The JSON-RPC client for one more call; throws Closed after close().
    std::shared_ptr<JsonRpcClient> rpc() const;

    std::shared_ptr<JsonRpcClient> rpc_;
    bool closed_ = false;
};

} // namespace cascalux::chain
