/*
 * Speaks just enough HTTP on a local port for a client to fail against it in a chosen way. Both
 * constructors end in listen; from there signal handlers collect each socket's bytes until bodyOf
 * finds a whole request, count it and pass it to answer, at once or after the delay. Nothing is
 * read or answered without a running event loop in the server's thread.
 */
#include "fault_server.h"

#include <QSslServer>
#include <QTimer>

namespace cascalux::chain::testing {

namespace {

// The request's body once the buffer holds all of it: the header and Content-Length bytes.
std::optional<QByteArray> bodyOf(const QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return std::nullopt;
    }
    const QByteArray header = buffer.left(headerEnd).toLower();
    const qsizetype field = header.indexOf("content-length:");
    // Skips the 15 characters of "content-length:", so " 17" is trimmed and read as 17. A request
    // without the field counts as having no body.
    const qsizetype length =
        field < 0 ? 0
                  : header.mid(field + 15, header.indexOf("\r\n", field) - field - 15)
                        .trimmed()
                        .toLongLong();
    if (buffer.size() < headerEnd + 4 + length) {
        return std::nullopt;
    }
    return buffer.mid(headerEnd + 4, length);
}

} // namespace

FaultServer::FaultServer(Behaviour behaviour, QByteArray rawReply,
                         const std::optional<QSslConfiguration>& tls)
    : behaviour_(behaviour)
    , responder_([rawReply = std::move(rawReply)](const QByteArray&) { return rawReply; }) {
    listen(tls);
}

FaultServer::FaultServer(Responder responder, const std::optional<QSslConfiguration>& tls)
    : behaviour_(Behaviour::Reply)
    , responder_(std::move(responder)) {
    listen(tls);
}

void FaultServer::listen(const std::optional<QSslConfiguration>& tls) {
    if (tls) {
        auto sslServer = std::make_unique<QSslServer>();
        sslServer->setSslConfiguration(*tls);
        server_ = std::move(sslServer);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    server_->listen(QHostAddress::LocalHost);
    // Over TLS a connection is pending once its handshake is done.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections. Each socket would otherwise be a
        // child of the Qt server; here it lives until the FaultServer goes.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    });
}

QUrl FaultServer::url() const {
    const bool tls = qobject_cast<QSslServer*>(server_.get()) != nullptr;
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                    .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(server_->serverPort()));
}

void FaultServer::readRequest(QTcpSocket* socket) {
    // A request may arrive in pieces, so the bytes so far stay with the socket and are parsed anew
    // from the start each time.
    const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    if (const auto body = bodyOf(buffer)) {
        socket->setProperty("buffer", QByteArray());
        // Counted before any answer, so requests that get none count too.
        ++requests_;
        if (replyDelay_.count() > 0) {
            // The timer is tied to the socket and dropped if that is destroyed; the body is copied
            // because the local one is gone by then.
            QTimer::singleShot(replyDelay_, socket,
                               [this, socket, body = *body] { answer(socket, body); });
        } else {
            answer(socket, *body);
        }
    }
}

void FaultServer::answer(QTcpSocket* socket, const QByteArray& requestBody) {
    switch (behaviour_) {
    case Behaviour::Reply:
        socket->write(responder_(requestBody));
        socket->disconnectFromHost();
        break;
    case Behaviour::NoAnswer:
        break;
    case Behaviour::CloseBeforeHeader:
        socket->abort();
        break;
    case Behaviour::CloseMidHeader:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: appl");
        socket->disconnectFromHost();
        break;
    case Behaviour::CloseMidBody:
        // Promises 200 bytes and sends 17, so the closing comes in the middle of the body.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n"
                      "\r\n{\"jsonrpc\":\"2.0\",");
        socket->disconnectFromHost();
        break;
    }
}

QByteArray FaultServer::httpReply(int status, const QByteArray& reason, const QByteArray& body,
                                  const QByteArray& extraHeaders) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nConnection: close\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QUrl FaultServer::refusingUrl() {
    QTcpServer probe;
    // Listening for a moment makes the system pick a free port; after the close a connection to it
    // is refused.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

} // namespace cascalux::chain::testing
