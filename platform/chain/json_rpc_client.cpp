#include "platform/chain/json_rpc_client.h"

#include "platform/chain/chain_error.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace cascalux::chain {

namespace {

QByteArray revertDataOf(const QJsonValue& data) {
    // Nodes put the revert data either straight into "data" or into "data.data".
    const QJsonValue hex = data.isObject() ? data.toObject().value(QLatin1String("data")) : data;
    const QString text = hex.toString();
    if (!text.startsWith(QLatin1String("0x"))) {
        return {};
    }
    const QByteArray bytes = QByteArray::fromHex(text.mid(2).toLatin1());
    return bytes.size() * 2 == text.size() - 2 ? bytes : QByteArray();
}

ChainError errorReplyOf(const QJsonValue& error) {
    const QJsonObject object = error.toObject();
    const QJsonValue code = object.value(QLatin1String("code"));
    const QJsonValue message = object.value(QLatin1String("message"));
    if (!error.isObject() || !code.isDouble() || !message.isString()) {
        throw ChainError::badResponse(QStringLiteral("error reply without a code and a message"));
    }
    return ChainError::rpc(code.toInteger(), message.toString(),
                           revertDataOf(object.value(QLatin1String("data"))));
}

QJsonValue resultOf(const HttpResponse& response, qint64 id) {
    // Rate limits speak HTTP, whatever the body says (often a page of text).
    if (response.status == 429) {
        throw ChainError::tooManyRequests();
    }
    // The transport does not follow redirects: the answer would come from another address.
    if (response.status >= 300 && response.status < 400) {
        throw ChainError::http(response.status, QStringLiteral("redirects are not followed"));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (response.status >= 300) {
            throw ChainError::http(response.status, QString::fromUtf8(response.body.left(200)));
        }
        throw ChainError::notJson(parseError.errorString(), parseError.offset);
    }
    if (!document.isObject()) {
        throw ChainError::badResponse(QStringLiteral("the reply is not a JSON object"));
    }
    const QJsonObject reply = document.object();
    // Some nodes send their JSON-RPC errors with an HTTP error status.
    const bool isErrorReply = reply.contains(QLatin1String("error"));
    if (!isErrorReply && response.status >= 300) {
        throw ChainError::http(response.status, QStringLiteral("reply without a JSON-RPC error"));
    }
    // An answer to another request, error or result, is not this request's.
    if (reply.value(QLatin1String("id")).toInteger(-1) != id) {
        throw ChainError::badResponse(QStringLiteral("the reply answers another request id"));
    }
    if (isErrorReply) {
        throw errorReplyOf(reply.value(QLatin1String("error")));
    }
    if (!reply.contains(QLatin1String("result"))) {
        throw ChainError::badResponse(QStringLiteral("the reply has neither result nor error"));
    }
    return reply.value(QLatin1String("result"));
}

// What is left of a request's time limit; no limit leaves the transport's own limit per send.
class Deadline {
public:
    explicit Deadline(TimeLimit limit)
        : limit_(limit) {
        clock_.start();
    }

    TimeLimit left() const {
        if (!limit_) {
            return std::nullopt;
        }
        return std::max(*limit_ - std::chrono::milliseconds(clock_.elapsed()),
                        std::chrono::milliseconds(0));
    }

    // Whether a pause of that length still leaves time for one more send.
    bool allows(std::chrono::milliseconds pause) const {
        const TimeLimit time = left();
        return !time || *time > pause;
    }

private:
    TimeLimit limit_;
    QElapsedTimer clock_;
};

} // namespace

JsonRpcClient::JsonRpcClient(std::shared_ptr<Transport> transport, RetryPolicy retry)
    : transport_(std::move(transport))
    , retry_(std::move(retry)) {
}

QCoro::Task<QJsonValue> JsonRpcClient::request(QString method, QJsonArray params, TimeLimit limit) {
    const qint64 id = nextId_++;
    const QJsonObject body{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("method"), method},
                           {QStringLiteral("params"), params}};
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // The transport and the policy outlive this client for as long as the request is on its way.
    const std::shared_ptr<Transport> transport = transport_;
    const RetryPolicy retry = retry_;
    const Deadline deadline(limit);
    for (int failures = 1;; ++failures) {
        std::optional<ChainError> failure;
        HttpResponse response;
        try {
            response = co_await transport->post(payload, deadline.left());
            co_return resultOf(response, id);
        } catch (const ChainError& error) {
            failure = error;
        }
        const auto pause = retry.pauseAfter(failures, response.retryAfter);
        if (failures >= retry.attempts || !RetryPolicy::mayRepeat(method, *failure) ||
            !deadline.allows(pause)) {
            throw *failure;
        }
        co_await retry.sleep(pause);
    }
}

void JsonRpcClient::close() {
    transport_->close();
}

} // namespace cascalux::chain
