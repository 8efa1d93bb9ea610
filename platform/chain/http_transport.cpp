#include "platform/chain/http_transport.h"

#include "platform/chain/chain_error.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

namespace cascalux::chain {

namespace {

QSslConfiguration sslConfigurationWith(const HttpTransportOptions& options) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> extra = options.extraCaCertificates;
    if (!options.extraCaFile.isEmpty()) {
        const auto fromFile = QSslCertificate::fromPath(options.extraCaFile, QSsl::Pem);
        if (fromFile.isEmpty()) {
            // Requests then fail with the TLS error, which says more than a failure here.
            qWarning().noquote() << "No CA certificate could be read from" << options.extraCaFile;
        }
        extra += fromFile;
    }
    configuration.addCaCertificates(extra);
    return configuration;
}

ChainError failureOf(const QNetworkReply& reply) {
    const bool headerReceived = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    switch (reply.error()) {
    case QNetworkReply::RemoteHostClosedError:
        return ChainError::connectionClosed(headerReceived);
    case QNetworkReply::OperationCanceledError:
        return ChainError::closed();
    default:
        return ChainError::socket(reply.errorString());
    }
}

} // namespace

HttpTransport::HttpTransport(const QUrl& url, const HttpTransportOptions& options)
    : url_(url)
    , sslConfiguration_(sslConfigurationWith(options))
    , manager_(std::make_unique<QNetworkAccessManager>()) {
}

HttpTransport::~HttpTransport() {
    close();
}

QCoro::Task<HttpResponse> HttpTransport::post(QByteArray body, TimeLimit limit) {
    if (!manager_) {
        throw ChainError::closed();
    }
    QNetworkRequest request(url_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setSslConfiguration(sslConfiguration_);
    QPointer<QNetworkReply> reply = manager_->post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);

    // From here on only locals: the transport may be closed while the reply is on its way.
    bool timedOut = false;
    QTimer timer;
    if (limit) {
        timer.setSingleShot(true);
        // Aborted from the event loop, not from inside the timer: the abort resumes this
        // coroutine, whose end destroys the timer.
        QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, reply] {
            timedOut = true;
            QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
        });
        timer.start(*limit);
    }
    co_await reply.data();
    if (timedOut) {
        throw ChainError::timeout(*limit);
    }
    if (!reply) {
        throw ChainError::closed();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // HTTP error statuses still carry a body (often a JSON-RPC error): the caller reads it.
    // A reply cut short, or no reply at all, is a failure here.
    const bool cutShort = reply->error() == QNetworkReply::RemoteHostClosedError;
    if (cutShort || (reply->error() != QNetworkReply::NoError && !status.isValid())) {
        throw failureOf(*reply);
    }
    co_return HttpResponse{status.toInt(), reply->readAll()};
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
