/*
 * Polls a log filter kept on the node and hands each new log to a handler. The constructor starts
 * the installation, whose success arms a timer; each poll fetches the changes, delivers them and
 * arms the timer again. A refusal by the node ends the subscription, while other poll failures
 * lead to another try. The object may be cancelled or destroyed during a wait or inside a handler,
 * so the code checks a QPointer and then active_ before it goes on.
 */
#include "platform/chain/log_subscription.h"

#include <QJsonArray>
#include <QPointer>
#include <QtDebug>

namespace cascalux::chain {

namespace {

// A node that never answers must not stall the subscription: the poll fails and the next one
// goes out.
constexpr std::chrono::milliseconds requestLimit{10000};
constexpr std::chrono::milliseconds uninstallLimit{3000};

// In these cases an answer came but was an error or unusable, as when the node no longer knows the
// filter id, so polling the same id again is pointless. Other kinds, such as a timeout, say
// nothing about the filter.
bool isRefusal(const ChainError& error) {
    return error.kind() == ChainError::Kind::Rpc || error.kind() == ChainError::Kind::BadResponse;
}

QCoro::Task<QString> newFilter(std::shared_ptr<JsonRpcClient> rpc, QJsonObject filter) {
    const QJsonArray params{filter};
    const QJsonValue result =
        co_await rpc->request(QStringLiteral("eth_newFilter"), params, requestLimit);
    if (!result.isString() || result.toString().isEmpty()) {
        throw ChainError::badResponse(QStringLiteral("eth_newFilter gave no filter id"));
    }
    co_return result.toString();
}

QCoro::Task<QJsonArray> filterChanges(std::shared_ptr<JsonRpcClient> rpc, QString filterId) {
    const QJsonArray params{filterId};
    const QJsonValue changes =
        co_await rpc->request(QStringLiteral("eth_getFilterChanges"), params, requestLimit);
    if (!changes.isArray()) {
        throw ChainError::badResponse(QStringLiteral("filter changes are not a list"));
    }
    co_return changes.toArray();
}

} // namespace

// Holds its own copies of the client pointer and the id, so it can finish after the subscription
// is gone. cancel() does not wait for it, so a node failure is only logged.
QCoro::Task<> uninstallFilter(std::shared_ptr<JsonRpcClient> rpc, QString filterId) {
    try {
        const QJsonArray params{filterId};
        co_await rpc->request(QStringLiteral("eth_uninstallFilter"), params, uninstallLimit);
    } catch (const ChainError& error) {
        qDebug().noquote() << "Log filter not removed:" << error.text();
    }
}

LogSubscription::LogSubscription(std::shared_ptr<JsonRpcClient> rpc, QJsonObject filter,
                                 std::chrono::milliseconds interval, LogHandler onLog,
                                 EndHandler onEnd, QObject* parent)
    : QObject(parent)
    , rpc_(std::move(rpc))
    , onLog_(std::move(onLog))
    , onEnd_(std::move(onEnd)) {
    // Single shot, so the interval counts from the end of one poll to the start of the next, and a
    // slow answer never makes two polls overlap.
    timer_.setSingleShot(true);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    install(std::move(filter));
}

QCoro::Task<> LogSubscription::install(QJsonObject filter) {
    QPointer<LogSubscription> self(this);
    const std::shared_ptr<JsonRpcClient> rpc = rpc_;
    std::optional<ChainError> failure;
    QString id;
    try {
        id = co_await newFilter(rpc, filter);
    } catch (const ChainError& error) {
        failure = error;
    }
    if (!self || !active_) {
        // Cancelled while the node was installing it.
        if (!id.isEmpty()) {
            // The id is known only here: cancelling found filterId_ still empty and had nothing to
            // remove.
            co_await uninstallFilter(rpc, id);
        }
        co_return;
    }
    if (failure) {
        end(*failure);
        co_return;
    }
    filterId_ = id;
    timer_.start();
}

QCoro::Task<> LogSubscription::poll() {
    QPointer<LogSubscription> self(this);
    std::optional<ChainError> failure;
    QJsonArray changes;
    try {
        changes = co_await filterChanges(rpc_, filterId_);
    } catch (const ChainError& error) {
        failure = error;
    }
    if (!self || !active_) {
        co_return;
    }
    if (failure && isRefusal(*failure)) {
        end(*failure);
        co_return;
    }
    if (failure) {
        qDebug().noquote() << "Log filter poll failed, trying again:" << failure->text();
    } else {
        deliver(changes);
    }
    // Arming the timer after the handler cancelled would start the polling again.
    if (self && active_) {
        timer_.start();
    }
}

void LogSubscription::deliver(const QJsonArray& changes) {
    QPointer<LogSubscription> self(this);
    // A copy: the handler may destroy this subscription, and its handler with it.
    const LogHandler onLog = onLog_;
    // The list belongs to the waiting poll, not to the subscription, so it outlives a handler that
    // destroys the object.
    for (const QJsonValue& entry : changes) {
        Log log;
        try {
            log = Log::fromJson(entry);
        } catch (const ChainError& error) {
            qDebug().noquote() << "Malformed log skipped:" << error.text();
            continue;
        }
        try {
            // An exception from the handler costs only this log; the rest of the batch is still
            // delivered.
            onLog(log);
        } catch (const std::exception& error) {
            qWarning().noquote() << "Log handler failed:" << error.what();
        }
        // The handler may have cancelled or destroyed the subscription.
        if (!self || !active_) {
            return;
        }
    }
}

void LogSubscription::end(const ChainError& error) {
    // Stops first, so the handler finds the subscription inactive and a cancel() from inside it
    // does nothing.
    cancel();
    const EndHandler onEnd = onEnd_; // the handler may destroy this subscription
    try {
        onEnd(error);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "Subscription end handler failed:" << failure.what();
    }
}

void LogSubscription::cancel() {
    const QString id = stop();
    if (!id.isEmpty()) {
        uninstallFilter(rpc_, id);
    }
}

// Hands out the filter id on the first call only; later calls return an empty text, so the filter
// is removed once. The id is also empty while the installation is still under way.
QString LogSubscription::stop() {
    const bool wasActive = active_;
    active_ = false;
    timer_.stop();
    return wasActive ? std::exchange(filterId_, QString()) : QString();
}

} // namespace cascalux::chain
