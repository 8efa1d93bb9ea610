#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace cascalux::chain::testing {

// A local HTTP server that misbehaves the way a healthy node never does. It reads each request
// and then does what its behaviour says.
class FaultServer : public QObject {
    Q_OBJECT

public:
    enum class Behaviour {
        Reply,             // sends the raw reply, then closes
        NoAnswer,          // keeps the connection open and says nothing
        CloseBeforeHeader, // closes without a byte
        CloseMidBody,      // sends a header promising more body than it sends, then closes
    };

    explicit FaultServer(Behaviour behaviour, QByteArray rawReply = {});

    QUrl url() const;
    int requestCount() const { return requests_; }

    // A complete HTTP/1.1 reply.
    static QByteArray httpReply(int status, const QByteArray& reason, const QByteArray& body);
    // A URL on which nothing listens.
    static QUrl refusingUrl();

private:
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer server_;
    Behaviour behaviour_;
    QByteArray rawReply_;
    int requests_ = 0;
};

} // namespace cascalux::chain::testing
