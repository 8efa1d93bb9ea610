#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <optional>

namespace cascalux::chain::testing {

// A local HTTP(S) server that misbehaves the way a healthy node never does. It reads each request
// and then does what its behaviour says.
class FaultServer : public QObject {
    Q_OBJECT

public:
    enum class Behaviour {
        Reply,             // sends the raw reply, then closes
        NoAnswer,          // keeps the connection open and says nothing
        CloseBeforeHeader, // closes without a byte
        CloseMidHeader,    // sends part of the header, then closes
        CloseMidBody,      // sends a header promising more body than it sends, then closes
    };

    // With a TLS configuration (certificate and key) it serves HTTPS.
    explicit FaultServer(Behaviour behaviour, QByteArray rawReply = {},
                         const std::optional<QSslConfiguration>& tls = std::nullopt);

    QUrl url() const;
    int requestCount() const { return requests_; }

    // A complete HTTP/1.1 reply.
    static QByteArray httpReply(int status, const QByteArray& reason, const QByteArray& body);
    // A URL on which nothing listens.
    static QUrl refusingUrl();

private:
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> server_;
    Behaviour behaviour_;
    QByteArray rawReply_;
    int requests_ = 0;
};

} // namespace cascalux::chain::testing
