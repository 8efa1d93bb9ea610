/*
 * Logs JSON-RPC calls on their way to the node and answers queries on their counts, times and
 * methods. The factory from countingChainFactory() builds a new HTTP transport for each URL, wraps
 * it in a CountingTransport that carries a screen name, and gives that to a chain client. The
 * wrappers share one log, so the calls of several screens land in a single list.
 */
#include "request_log.h"

#include "cascalux/build_settings.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/http_transport.h"
#include "platform/chain/retry_policy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace cascalux::bench {

void RequestLog::add(const QString& method, const QString& screen) {
    calls_.append({method, screen, nowMs()});
}

int RequestLog::count(const QString& method, const QString& screen) const {
    return static_cast<int>(std::count_if(calls_.cbegin(), calls_.cend(), [&](const SentCall& c) {
        return c.method == method && (screen.isEmpty() || c.screen == screen);
    }));
}

QList<qint64> RequestLog::times(const QString& method, const QString& screen) const {
    QList<qint64> at;
    for (const SentCall& call : calls_) {
        // No wildcard here, unlike count(): an empty screen matches just calls logged under an
        // empty name.
        if (call.method == method && call.screen == screen) {
            at.append(call.atMs);
        }
    }
    return at;
}

QStringList RequestLog::methods() const {
    QSet<QString> names;
    for (const SentCall& call : calls_) {
        names.insert(call.method);
    }
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    return sorted;
}

CountingTransport::CountingTransport(std::shared_ptr<chain::Transport> node,
                                     std::shared_ptr<RequestLog> log, QString screen)
    : node_(std::move(node))
    , log_(std::move(log))
    , screen_(std::move(screen)) {
}

QCoro::Task<chain::HttpResponse> CountingTransport::post(QByteArray body, chain::TimeLimit limit) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A single request is wrapped in an array so that one loop serves both forms; a batch of three
    // logs three calls. A body that does not parse still logs one call, with an empty method.
    const QJsonArray calls = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue& call : calls) {
        // Logged before the node answers, so a post that fails counts too.
        log_->add(call.toObject().value(QLatin1String("method")).toString(), screen_);
    }
    co_return co_await node_->post(std::move(body), limit);
}

void CountingTransport::close() {
    node_->close();
}

game::ChainClientFactory countingChainFactory(std::shared_ptr<RequestLog> log, QString screen) {
    return [log = std::move(log), screen = std::move(screen)](const QString& url) {
        chain::HttpTransportOptions options;
        options.extraCaFile = build_settings::extraCaFile();
        auto node = std::make_shared<chain::HttpTransport>(QUrl(url), options);
        return std::make_shared<chain::ChainClient>(
            std::make_shared<CountingTransport>(node, log, screen), nullptr, chain::RetryPolicy());
    };
}

} // namespace cascalux::bench
