#include "platform/chain/http_transport.h"

#include "platform/chain/ca_certificates.h"
#include "platform/chain/chain_error.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace cascalux::chain {

namespace {

QSslConfiguration sslConfigurationWith(const HttpTransportOptions& options) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> extra = options.extraCaCertificates;
    if (!options.extraCaFile.isEmpty()) {
        extra += caCertificatesOfFile(options.extraCaFile);
    }
    // Setting CA certificates, even none, stops Qt from looking up the system's authorities
    // when a handshake needs them: with extra ones the system's are set along with them.
    if (!extra.isEmpty()) {
        configuration.setCaCertificates(systemCaCertificates() + extra);
    }
    return configuration;
}

QNetworkRequest requestTo(const QUrl& url, const QSslConfiguration& sslConfiguration) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setSslConfiguration(sslConfiguration);
    // Qt follows redirects by default; a node's answer never comes from another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Qt names the host in some of its messages ("Host … not found"); failure texts never carry
// the endpoint, whose URL may hold an API key.
QString withoutEndpoint(QString message, const QUrl& url) {
    for (const QString& part : {url.toString(), url.toDisplayString(), url.host()}) {
        if (!part.isEmpty()) {
            message.remove(part);
        }
    }
    return message.simplified();
}

ChainError failureOf(const QNetworkReply& reply, const QUrl& url) {
    const bool headerReceived = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    switch (reply.error()) {
    case QNetworkReply::RemoteHostClosedError:
        return ChainError::connectionClosed(headerReceived);
    case QNetworkReply::OperationCanceledError:
        return ChainError::closed();
    case QNetworkReply::SslHandshakeFailedError:
        return ChainError::untrustedCertificate(withoutEndpoint(reply.errorString(), url));
    default:
        return ChainError::socket(withoutEndpoint(reply.errorString(), url));
    }
}

// Stops a reply that takes longer than its time limit or grows larger than maxReplyBytes, and
// keeps why. Aborts from the event loop, never from inside a signal: the abort resumes the
// waiting coroutine, whose end destroys this watch.
class ReplyWatch : public QObject {
public:
    ReplyWatch(QNetworkReply* reply, std::chrono::milliseconds limit)
        : reply_(reply) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this,
                [this, limit] { stop(ChainError::timeout(limit)); });
        // The total is the announced Content-Length, when there is one.
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64 total) {
                    if (received > maxReplyBytes || total > maxReplyBytes) {
                        stop(ChainError::badResponse(
                            QStringLiteral("the reply is too large (over %1 bytes)")
                                .arg(maxReplyBytes)));
                    }
                });
        timer_.start(limit);
    }

    const std::optional<ChainError>& failure() const { return failure_; }

private:
    void stop(const ChainError& reason) {
        if (failure_ || !reply_) {
            return;
        }
        failure_ = reason;
        timer_.stop();
        QMetaObject::invokeMethod(reply_.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> reply_;
    QTimer timer_;
    std::optional<ChainError> failure_;
};

// The delay-seconds form of Retry-After; its HTTP-date form is left to the retry's own pauses.
std::optional<std::chrono::seconds> retryAfterOf(const QNetworkReply& reply) {
    bool isNumber = false;
    const qint64 seconds = reply.rawHeader("Retry-After").trimmed().toLongLong(&isNumber);
    if (!isNumber || seconds < 0) {
        return std::nullopt;
    }
    return std::chrono::seconds(seconds);
}

} // namespace

HttpTransport::HttpTransport(const QUrl& url, const HttpTransportOptions& options)
    : url_(url)
    , sslConfiguration_(sslConfigurationWith(options))
    , defaultTimeLimit_(options.defaultTimeLimit)
    , manager_(std::make_unique<QNetworkAccessManager>()) {
}

HttpTransport::~HttpTransport() {
    close();
}

QCoro::Task<HttpResponse> HttpTransport::post(QByteArray body, TimeLimit limit) {
    if (!manager_) {
        throw ChainError::closed();
    }
    QPointer<QNetworkReply> reply = manager_->post(requestTo(url_, sslConfiguration_), body);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);

    // From here on only locals: the transport may be closed while the reply is on its way.
    const QUrl url = url_;
    const ReplyWatch watch(reply, limit.value_or(defaultTimeLimit_));
    co_await reply.data();
    // QCoro's wait stays connected to the reply. A reply aborted before it left still starts
    // afterwards and says a second time that it finished: that must reach no one.
    if (reply) {
        QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
    }
    if (watch.failure()) {
        throw *watch.failure();
    }
    if (!reply) {
        throw ChainError::closed();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // HTTP error statuses still carry a body (often a JSON-RPC error): the caller reads it.
    // A reply cut short, aborted by close() after its header came, or no reply at all, is a
    // failure here.
    const bool cutShort = reply->error() == QNetworkReply::RemoteHostClosedError ||
                          reply->error() == QNetworkReply::OperationCanceledError;
    if (cutShort || (reply->error() != QNetworkReply::NoError && !status.isValid())) {
        throw failureOf(*reply, url);
    }
    co_return HttpResponse{status.toInt(), reply->readAll(), retryAfterOf(*reply)};
}

void HttpTransport::close() {
    if (!manager_) {
        return;
    }
    for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>()) {
        reply->abort();
    }
    // Not deleted at once: close() may run inside a slot of one of the manager's replies.
    manager_.release()->deleteLater();
}

} // namespace cascalux::chain
