/*
 * Offers Ethereum JSON-RPC calls as coroutines over one shared JsonRpcClient. A call checks and
 * formats its arguments, awaits request(), then parses the reply, so bad arguments fail before
 * anything is sent. Log subscriptions are child objects of the client, which is how close() finds
 * them. Closing stops new calls at once, but the JsonRpcClient stays open until the filters left
 * on the node are uninstalled.
 */
#include "platform/chain/chain_client.h"

#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"
#include "platform/crypto/hex.h"

#include <QJsonObject>

namespace cascalux::chain {

namespace {

const QString latest = QStringLiteral("latest");

// Takes its arguments by value because it may outlive the ChainClient that started it. The filters
// go one after the other, and the connection closes last since the uninstalls need it; with no
// filters it closes straight away.
QCoro::Task<> releaseAfterUninstalling(std::shared_ptr<JsonRpcClient> rpc, QStringList filters) {
    for (const QString& filter : filters) {
        co_await uninstallFilter(rpc, filter);
    }
    rpc->close();
}

QList<Log> logsFrom(const QJsonValue& result) {
    // A null reply is an error here, while an empty array is a valid answer without logs.
    if (!result.isArray()) {
        throw ChainError::badResponse(QStringLiteral("logs are not a list"));
    }
    QList<Log> logs;
    for (const QJsonValue& entry : result.toArray()) {
        logs.append(Log::fromJson(entry));
    }
    return logs;
}

// A node must not answer with another transaction's receipt.
Receipt receiptOf(const QString& wantedHash, const QJsonValue& result) {
    Receipt receipt = Receipt::fromJson(result);
    // Compared as exact text, case included; the caller passes the lower-case hash from
    // checkedHash.
    if (receipt.transactionHash != wantedHash) {
        throw ChainError::badResponse(QStringLiteral("asked for the receipt of %1, got %2's")
                                          .arg(wantedHash, receipt.transactionHash));
    }
    return receipt;
}

// The reply as an object whose field `name` reads as expected; a BadResponse otherwise.
QJsonObject objectAnswering(const QJsonValue& result, const QString& what, const QString& name,
                            const QString& expected) {
    // toObject gives an empty object for anything else, so a null reply, as for an unknown hash,
    // reads as an empty field and throws below. Only the answer is lowered: expected must already
    // be in lower case.
    const QJsonObject object = result.toObject();
    const QString answered = object.value(name).toString().toLower();
    if (!result.isObject() || answered != expected) {
        throw ChainError::badResponse(
            QStringLiteral("asked for %1 %2, got %3").arg(what, expected, answered));
    }
    return object;
}

} // namespace

ChainClient::ChainClient(const QUrl& url, const HttpTransportOptions& options, QObject* parent)
    : ChainClient(std::make_shared<HttpTransport>(url, options), parent, RetryPolicy()) {
}

// The JsonRpcClient is shared so that waiting requests and the final uninstalls can keep it alive
// after this object is gone.
ChainClient::ChainClient(std::shared_ptr<Transport> transport, QObject* parent, RetryPolicy retry)
    : QObject(parent)
    , rpc_(std::make_shared<JsonRpcClient>(std::move(transport), std::move(retry))) {
}

ChainClient::~ChainClient() {
    // Has to run here, while the subscriptions still exist: the QObject destructor deletes the
    // children afterwards.
    close();
}

// The gate for new work after close(). In a coroutine the error reaches whoever awaits the task,
// while subscribeLogs throws it directly.
std::shared_ptr<JsonRpcClient> ChainClient::rpc() const {
    if (closed_) {
        throw ChainError::closed();
    }
    return rpc_;
}

// Every call below reaches the node through request() and, once it waits, touches nothing of
// this client: it may be gone when the answer comes.

QCoro::Task<QJsonValue> ChainClient::request(QString method, QJsonArray params, TimeLimit limit) {
    // This local copy lives in the coroutine and keeps the JsonRpcClient alive during the wait.
    // The member needs this-> because the local has the same name.
    const std::shared_ptr<JsonRpcClient> rpc = this->rpc();
    co_return co_await rpc->request(std::move(method), std::move(params), limit);
}

QCoro::Task<quint64> ChainClient::chainId(TimeLimit limit) {
    const QJsonValue result = co_await request(QStringLiteral("eth_chainId"), QJsonArray(), limit);
    co_return parseSmallQuantity(result.toString());
}

QCoro::Task<Wei> ChainClient::getBalance(QString address, TimeLimit limit) {
    const QJsonArray params{checkedAddress(address), latest};
    const QJsonValue result = co_await request(QStringLiteral("eth_getBalance"), params, limit);
    co_return parseQuantity(result.toString());
}

// Parameters are taken by value, here and in the other coroutines, because a reference could
// dangle once the coroutine is suspended.
QCoro::Task<QByteArray> ChainClient::call(QString to, QByteArray data, TimeLimit limit,
                                          std::optional<quint64> atBlock) {
    const QJsonObject transaction{{QStringLiteral("to"), checkedAddress(to)},
                                  {QStringLiteral("data"), crypto::toHex(data)}};
    // Without atBlock the call runs against the newest block, so two such calls may see different
    // states; passing the same block number to both avoids that.
    const QJsonArray params{transaction, atBlock ? toQuantity(*atBlock) : latest};
    const QJsonValue result = co_await request(QStringLiteral("eth_call"), params, limit);
    co_return bytesFromReply(result.toString());
}

QCoro::Task<Wei> ChainClient::gasPrice(TimeLimit limit) {
    const QJsonValue result = co_await request(QStringLiteral("eth_gasPrice"), QJsonArray(), limit);
    co_return parseQuantity(result.toString());
}

QCoro::Task<BigInt> ChainClient::estimateGas(QString from, QString to, Wei value, QByteArray data,
                                             TimeLimit limit) {
    const QJsonObject transaction{{QStringLiteral("from"), checkedAddress(from)},
                                  {QStringLiteral("to"), checkedAddress(to)},
                                  {QStringLiteral("value"), toQuantity(value)},
                                  {QStringLiteral("data"), crypto::toHex(data)}};
    const QJsonArray params{transaction};
    const QJsonValue result = co_await request(QStringLiteral("eth_estimateGas"), params, limit);
    co_return parseQuantity(result.toString());
}

QCoro::Task<BigInt> ChainClient::getTransactionCount(QString address, TimeLimit limit) {
    // "pending" also counts transactions not yet in a block, so the result can serve as the next
    // nonce while earlier ones wait.
    const QJsonArray params{checkedAddress(address), QStringLiteral("pending")};
    const QJsonValue result =
        co_await request(QStringLiteral("eth_getTransactionCount"), params, limit);
    co_return parseQuantity(result.toString());
}

QCoro::Task<QString> ChainClient::sendRawTransaction(QByteArray signedTransaction,
                                                     TimeLimit limit) {
    const QJsonArray params{crypto::toHex(signedTransaction)};
    const QJsonValue result =
        co_await request(QStringLiteral("eth_sendRawTransaction"), params, limit);
    // The node answers with the transaction's hash. Anything but 32 bytes of hex is a BadResponse,
    // though the transaction may have been accepted by then.
    co_return hexFromReply(result.toString(), 32);
}

QCoro::Task<std::optional<Receipt>> ChainClient::getTransactionReceipt(QString hash,
                                                                       TimeLimit limit) {
    const QString wanted = checkedHash(hash);
    const QJsonArray params{wanted};
    const QJsonValue result =
        co_await request(QStringLiteral("eth_getTransactionReceipt"), params, limit);
    // Null means the node has no receipt, as for a transaction not yet in a block, and is an
    // ordinary result. Any other reply must be the receipt of this very hash.
    if (result.isNull()) {
        co_return std::nullopt;
    }
    co_return receiptOf(wanted, result);
}

QCoro::Task<bool> ChainClient::knowsTransaction(QString hash, TimeLimit limit) {
    const QJsonArray params{checkedHash(hash)};
    const QJsonValue result =
        co_await request(QStringLiteral("eth_getTransactionByHash"), params, limit);
    // Only null counts as unknown; a number or a text is a malformed reply and must not pass for
    // "no".
    if (!result.isNull() && !result.isObject()) {
        throw ChainError::badResponse(QStringLiteral("a transaction that is not an object"));
    }
    co_return result.isObject();
}

QCoro::Task<Wei> ChainClient::transactionValue(QString hash, TimeLimit limit) {
    const QString wanted = checkedHash(hash);
    const QJsonArray params{wanted};
    const QJsonValue result =
        co_await request(QStringLiteral("eth_getTransactionByHash"), params, limit);
    // Unlike in knowsTransaction, an unknown hash is an error here, because there is no value to
    // return.
    const QJsonObject transaction =
        objectAnswering(result, QStringLiteral("transaction"), QStringLiteral("hash"), wanted);
    co_return parseQuantity(transaction.value(QLatin1String("value")).toString());
}

QCoro::Task<quint64> ChainClient::blockTimestamp(quint64 block, TimeLimit limit) {
    const QString wanted = toQuantity(block);
    // false asks for the transactions' hashes only, which keeps the reply small, as just the
    // timestamp is read.
    const QJsonArray params{wanted, false};
    const QJsonValue result =
        co_await request(QStringLiteral("eth_getBlockByNumber"), params, limit);
    // The block number is compared as text, so the node has to write it just as toQuantity does,
    // apart from case.
    const QJsonObject header =
        objectAnswering(result, QStringLiteral("block"), QStringLiteral("number"), wanted);
    co_return parseSmallQuantity(header.value(QLatin1String("timestamp")).toString());
}

QCoro::Task<QList<Log>> ChainClient::getLogs(LogFilter filter, TimeLimit limit) {
    const QJsonArray params{filter.toJson()};
    const QJsonValue result = co_await request(QStringLiteral("eth_getLogs"), params, limit);
    co_return logsFrom(result);
}

QCoro::Task<QList<Log>> ChainClient::getLogs(QString address, QString topic0, quint64 fromBlock,
                                             std::optional<quint64> toBlock, TimeLimit limit) {
    // Not a coroutine itself: the filter is built here and moves by value into the overload above,
    // so nothing refers to this call's arguments after it returns.
    return getLogs(LogFilter{address, topic0, {}, fromBlock, toBlock}, limit);
}

QCoro::Task<quint64> ChainClient::blockNumber(TimeLimit limit) {
    const QJsonValue result =
        co_await request(QStringLiteral("eth_blockNumber"), QJsonArray(), limit);
    co_return parseSmallQuantity(result.toString());
}

LogSubscriptionHandle ChainClient::subscribeLogs(const LogFilter& filter,
                                                 LogSubscription::LogHandler onLog,
                                                 LogSubscription::EndHandler onEnd,
                                                 std::chrono::milliseconds interval) {
    // rpc() throws on a closed client before a subscription exists. The parent must stay this
    // client, since close() looks only among its direct children.
    return LogSubscriptionHandle(new LogSubscription(rpc(), filter.toJson(), interval,
                                                     std::move(onLog), std::move(onEnd), this));
}

// May be called repeatedly; only the first call has an effect, so the destructor can follow an
// explicit close.
void ChainClient::close() {
    if (closed_) {
        return;
    }
    // Set before the subscriptions stop, so that code run by stop() can no longer start a request
    // through this client.
    closed_ = true;
    QStringList filters;
    for (LogSubscription* subscription :
         findChildren<LogSubscription*>(Qt::FindDirectChildrenOnly)) {
        // stop() returns the filter still to be uninstalled on the node, or an empty text when
        // there is none.
        const QString filter = subscription->stop();
        if (!filter.isEmpty()) {
            filters.append(filter);
        }
    }
    // Not awaited, so close() returns without waiting for the node; the coroutine goes on with its
    // own copies of the client and the list.
    releaseAfterUninstalling(rpc_, filters);
}

} // namespace cascalux::chain
