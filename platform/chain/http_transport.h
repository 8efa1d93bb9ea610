#pragma once

#include "platform/chain/transport.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace cascalux::chain {

// How long a request given no time limit may wait: a silent endpoint must not keep a screen
// loading for ever.
inline constexpr std::chrono::milliseconds defaultRequestTimeLimit{30000};

// The largest reply body taken; a larger one is aborted while it arrives.
inline constexpr qint64 maxReplyBytes = 8 * 1024 * 1024;

struct HttpTransportOptions {
    // Certificate authorities trusted besides the system's (the devnet's own CA).
    QList<QSslCertificate> extraCaCertificates;
    // A PEM file with more of them; empty for none.
    QString extraCaFile;
    // The time limit of a request posted without one.
    std::chrono::milliseconds defaultTimeLimit = defaultRequestTimeLimit;
};

// HTTP POST of JSON bodies to one URL over its own long-lived QNetworkAccessManager. Redirects
// are not followed: a 3xx answer comes back as it is.
class HttpTransport : public Transport {
public:
    explicit HttpTransport(const QUrl& url, const HttpTransportOptions& options = {});
    ~HttpTransport() override;

    QCoro::Task<HttpResponse> post(QByteArray body, TimeLimit limit) override;
    void close() override;

private:
    QUrl url_;
    QSslConfiguration sslConfiguration_;
    std::chrono::milliseconds defaultTimeLimit_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace cascalux::chain
