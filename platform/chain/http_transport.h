#pragma once

#include "platform/chain/transport.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

namespace cascalux::chain {

struct HttpTransportOptions {
    // Certificate authorities trusted besides the system's (the devnet's own CA).
    QList<QSslCertificate> extraCaCertificates;
    // A PEM file with more of them; empty for none.
    QString extraCaFile;
};

// HTTP POST of JSON bodies to one URL over its own long-lived QNetworkAccessManager.
class HttpTransport : public Transport {
public:
    explicit HttpTransport(const QUrl& url, const HttpTransportOptions& options = {});
    ~HttpTransport() override;

    QCoro::Task<HttpResponse> post(QByteArray body, TimeLimit limit) override;
    void close() override;

private:
    QUrl url_;
    QSslConfiguration sslConfiguration_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace cascalux::chain
