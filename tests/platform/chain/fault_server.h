#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cascalux::chain::testing {

// A local HTTP(S) server that misbehaves the way a healthy node never does. It reads each request
// and then does what its behaviour says.
class FaultServer : public QObject {
    Q_OBJECT

public:
    enum class Behaviour {
        Reply,             // sends the reply, then closes
        NoAnswer,          // keeps the connection open and says nothing
        CloseBeforeHeader, // closes without a byte
        CloseMidHeader,    // sends part of the header, then closes
        CloseMidBody,      // sends a header promising more body than it sends, then closes
    };

    // Makes the raw HTTP reply to a request from the request's body.
    using Responder = std::function<QByteArray(const QByteArray& requestBody)>;

    // With a TLS configuration (certificate and key) it serves HTTPS.
    explicit FaultServer(Behaviour behaviour, QByteArray rawReply = {},
                         const std::optional<QSslConfiguration>& tls = std::nullopt);
    // Replies to each request with what the responder makes of it.
    explicit FaultServer(Responder responder,
                         const std::optional<QSslConfiguration>& tls = std::nullopt);

    QUrl url() const;
    int requestCount() const { return requests_; }
    // Replies only after this delay.
    void setReplyDelay(std::chrono::milliseconds delay) { replyDelay_ = delay; }

    // A complete HTTP/1.1 reply; extraHeaders are whole lines, each ending in "\r\n".
    static QByteArray httpReply(int status, const QByteArray& reason, const QByteArray& body,
                                const QByteArray& extraHeaders = {});
    // A URL on which nothing listens.
    static QUrl refusingUrl();

private:
    void listen(const std::optional<QSslConfiguration>& tls);
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& requestBody);

    std::unique_ptr<QTcpServer> server_;
    Behaviour behaviour_;
    Responder responder_;
    std::chrono::milliseconds replyDelay_{0};
    int requests_ = 0;
};

} // namespace cascalux::chain::testing
