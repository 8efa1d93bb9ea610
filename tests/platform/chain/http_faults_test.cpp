/*
 * Runs a ChainClient, or the HttpTransport alone, against a FaultServer on the local machine and
 * checks what the caller gets when the connection, the reply or the certificate goes wrong.
 * Failures have to arrive as a ChainError whose kind and text both match, and where the endpoint
 * holds a key the text must not show it. failureOf hands back the error of a call expected to
 * fail; runTask gives a call's result or throws its error. Each test builds its own servers and
 * clients, so none depends on the order they run in.
 */
#include "fault_server.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "task_runner.h"
#include "test_certificate_authority.h"

#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

// Both types are columns of the test data, and QFETCH needs them known to Qt's meta-type system.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ChainError::Kind)
Q_DECLARE_METATYPE(FaultServer::Behaviour)

namespace {

using namespace std::chrono_literals;

// A call that gets no answer waits this out in full, so it is short; some tests that need it only
// as a backstop multiply it by ten.
constexpr auto shortLimit = 300ms;

QByteArray jsonReply(const QByteArray& body) {
    return FaultServer::httpReply(200, "OK", body);
}

const QByteArray blockReply = jsonReply(R"({"jsonrpc":"2.0","id":1,"result":"0x2a"})");

// An endpoint URL whose path holds a key, as hosted endpoints' URLs do: failure texts never
// show it.
QUrl endpointWithKey(const QUrl& base) {
    return base.resolved(QUrl(QStringLiteral("v1/secret-key")));
}

// A failing QVERIFY2 returns only from this helper, not from the test that called it, so the tests
// call it last.
void verifyNamesNoEndpoint(const ChainError& error, const QUrl& endpoint) {
    for (const QString& part : {endpoint.host(), endpoint.path()}) {
        QVERIFY2(!error.text().contains(part), qPrintable(error.text()));
    }
}

QByteArray bodyOfSize(qint64 size) {
    return QByteArray(size, 'a');
}

// The body in HTTP's "deflate" coding (a zlib stream).
QByteArray deflated(const QByteArray& body) {
    return qCompress(body).mid(4); // without Qt's length prefix
}

// An answer whose length only the end of the connection tells.
QByteArray replyWithoutLength(const QByteArray& body) {
    // Needs a server that closes after writing, as Behaviour::Reply does; otherwise the client
    // would go on waiting for more body.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

class HttpFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // What reaches the screens is the text; they look for these substrings in it.
    void describesEachFault_data() {
        QTest::addColumn<FaultServer::Behaviour>("behaviour");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ChainError::Kind>("kind");
        QTest::addColumn<QString>("text");

        using B = FaultServer::Behaviour;
        QTest::newRow("no answer")
            << B::NoAnswer << QByteArray() << ChainError::Kind::Timeout << "TimeoutException";
        QTest::newRow("limit exceeded")
            << B::Reply
            << jsonReply(
                   R"({"jsonrpc":"2.0","id":1,"error":{"code":-32005,"message":"limit exceeded"}})")
            << ChainError::Kind::Rpc << "RPC error -32005: limit exceeded";
        QTest::newRow("HTTP 429") << B::Reply
                                  << FaultServer::httpReply(429, "Too Many Requests",
                                                            "rate limited")
                                  << ChainError::Kind::TooManyRequests << "Too many requests";
        // Valid HTTP with status 200, so only parsing the body can fail; the next row also carries
        // an HTML page, but there the status decides.
        QTest::newRow("not JSON") << B::Reply << jsonReply("<html>Bad gateway</html>")
                                  << ChainError::Kind::BadResponse << "Unexpected character";
        QTest::newRow("HTTP 502 page")
            << B::Reply << FaultServer::httpReply(502, "Bad Gateway", "<html></html>")
            << ChainError::Kind::Http << "HTTP 502";
        QTest::newRow("closed before header")
            << B::CloseBeforeHeader << QByteArray() << ChainError::Kind::ConnectionClosed
            << "Connection closed before full header was received";
        QTest::newRow("closed mid header")
            << B::CloseMidHeader << QByteArray() << ChainError::Kind::ConnectionClosed
            << "Connection closed before full header was received";
        QTest::newRow("closed mid body")
            << B::CloseMidBody << QByteArray() << ChainError::Kind::ConnectionClosed
            << "Connection closed";
        // Content-Length is 0 here, so the reply is complete: the fault is in the JSON, not in the
        // connection as in the rows just above.
        QTest::newRow("empty body")
            << B::Reply << jsonReply("") << ChainError::Kind::BadResponse << "Unexpected character";
    }
    void describesEachFault() {
        QFETCH(FaultServer::Behaviour, behaviour);
        QFETCH(QByteArray, reply);
        QFETCH(ChainError::Kind, kind);
        QFETCH(QString, text);
        FaultServer server(behaviour, reply);
        const QUrl endpoint = endpointWithKey(server.url());
        ChainClient client(endpoint);

        const auto error = failureOf(client.blockNumber(shortLimit));

        QVERIFY(error);
        QVERIFY2(error->text().contains(text), qPrintable(error->text()));
        QCOMPARE(error->kind(), kind);
        verifyNamesNoEndpoint(*error, endpoint);
    }

    // Neither row reaches a server: one port has just been closed, and names under .invalid are
    // reserved never to resolve.
    void failedConnectionsAreSocketExceptions_data() {
        QTest::addColumn<QUrl>("endpoint");
        QTest::addColumn<QString>("systemMessage");

        QTest::newRow("refused") << endpointWithKey(FaultServer::refusingUrl()) << "refused";
        // Qt names the host in this one.
        QTest::newRow("unknown host")
            << endpointWithKey(QUrl("http://cascalux-node.invalid/")) << "not found";
    }
    void failedConnectionsAreSocketExceptions() {
        QFETCH(QUrl, endpoint);
        QFETCH(QString, systemMessage);
        ChainClient client(endpoint);
        // Three seconds, since looking up a name can take longer than shortLimit and would then
        // end as a timeout.
        const auto error = failureOf(client.gasPrice(shortLimit * 10));
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Socket);
        QVERIFY2(error->text().startsWith("SocketException: ") &&
                     error->text().contains(systemMessage, Qt::CaseInsensitive),
                 qPrintable(error->text()));
        verifyNamesNoEndpoint(*error, endpoint);
    }

    // An answer that sends the client elsewhere is refused: the other address hears nothing.
    void redirectsAreNotFollowed_data() {
        QTest::addColumn<int>("status");
        for (const int status : {301, 302, 303, 307, 308}) {
            QTest::addRow("%d", status) << status;
        }
    }
    void redirectsAreNotFollowed() {
        QFETCH(int, status);
        // Would answer properly with block 42, so a client that followed the redirect would
        // succeed and fail the check for an error.
        FaultServer elsewhere(FaultServer::Behaviour::Reply, blockReply);
        const QUrl target = endpointWithKey(elsewhere.url());
        // The target carries a key as well, so the check at the end also covers an error text that
        // quotes the Location header.
        const QByteArray location = "Location: " + target.toEncoded() + "\r\n";
        FaultServer server(FaultServer::Behaviour::Reply,
                           FaultServer::httpReply(status, "Moved", "", location));
        ChainClient client(server.url());

        const auto error = failureOf(client.blockNumber(shortLimit * 10));

        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Http);
        QCOMPARE(error->code(), status);
        QVERIFY2(error->text().contains(QString("HTTP %1").arg(status)), qPrintable(error->text()));
        QCOMPARE(elsewhere.requestCount(), 0);
        verifyNamesNoEndpoint(*error, target);
    }

    // A request without a time limit gets the transport's default one; a given one replaces it,
    // shorter or longer.
    void timeLimits_data() {
        QTest::addColumn<int>("defaultLimitMs");
        QTest::addColumn<int>("limitMs");      // 0: none given
        QTest::addColumn<int>("replyDelayMs"); // 0: never replies
        QTest::addColumn<QString>("timeout");  // empty: the answer arrives

        // No limit is given, so the default of 200 ms has to end the wait and appear in the text.
        QTest::newRow("none given: the default") << 200 << 0 << 0 << "within 200 ms";
        QTest::newRow("given, shorter than the default") << 3600000 << 200 << 0 << "within 200 ms";
        // The reply comes after 500 ms: past the default of 100 ms, well within the 10 seconds
        // given. It arrives only if the given limit replaces the default; if the shorter of the
        // two counted, the call would time out.
        QTest::newRow("given, longer than the default") << 100 << 10000 << 500 << "";
    }
    void timeLimits() {
        QFETCH(int, defaultLimitMs);
        QFETCH(int, limitMs);
        QFETCH(int, replyDelayMs);
        QFETCH(QString, timeout);
        FaultServer server(replyDelayMs > 0 ? FaultServer::Behaviour::Reply
                                            : FaultServer::Behaviour::NoAnswer,
                           blockReply);
        server.setReplyDelay(std::chrono::milliseconds(replyDelayMs));
        HttpTransportOptions options;
        options.defaultTimeLimit = std::chrono::milliseconds(defaultLimitMs);
        ChainClient client(server.url(), options);
        const TimeLimit limit =
            limitMs > 0 ? TimeLimit(std::chrono::milliseconds(limitMs)) : std::nullopt;

        const auto error = failureOf(client.blockNumber(limit));

        if (timeout.isEmpty()) {
            QVERIFY2(!error, error ? qPrintable(error->text()) : "");
        } else {
            QVERIFY(error);
            QCOMPARE(error->kind(), ChainError::Kind::Timeout);
            QVERIFY2(error->text().startsWith("TimeoutException") &&
                         error->text().contains(timeout),
                     qPrintable(error->text()));
        }
    }

    // A reply larger than the cap is cut off while it arrives, whether its length is announced
    // or only the end of the connection tells it.
    void repliesOverTheCapAreRefused_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<bool>("refused");

        // The cap itself still passes and one byte more is refused, so each way of sending the
        // body is tried at both sizes.
        const QByteArray atCap = bodyOfSize(maxReplyBytes);
        const QByteArray overCap = bodyOfSize(maxReplyBytes + 1);
        QTest::newRow("announced, at the cap")
            << FaultServer::httpReply(200, "OK", atCap) << maxReplyBytes << false;
        QTest::newRow("announced, over the cap")
            << FaultServer::httpReply(200, "OK", overCap) << maxReplyBytes + 1 << true;
        QTest::newRow("unannounced, at the cap")
            << replyWithoutLength(atCap) << maxReplyBytes << false;
        QTest::newRow("unannounced, over the cap")
            << replyWithoutLength(overCap) << maxReplyBytes + 1 << true;
        // A few kilobytes on the wire; what they inflate to counts.
        QTest::newRow("compressed, inflating over the cap")
            << FaultServer::httpReply(200, "OK", deflated(overCap), "Content-Encoding: deflate\r\n")
            << maxReplyBytes + 1 << true;
        QTest::newRow("compressed, inflating to the cap")
            << FaultServer::httpReply(200, "OK", deflated(atCap), "Content-Encoding: deflate\r\n")
            << maxReplyBytes << false;
    }
    void repliesOverTheCapAreRefused() {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, bodySize);
        QFETCH(bool, refused);
        FaultServer server(FaultServer::Behaviour::Reply, reply);
        // The transport is used without ChainClient because the bodies are just the letter a
        // repeated: as JSON they would be refused as BadResponse too, and the rows at the cap
        // could not pass.
        HttpTransport transport(server.url());

        std::optional<ChainError> error;
        std::optional<HttpResponse> response;
        try {
            response = runTask(transport.post("{}", 10s));
        } catch (const ChainError& failure) {
            error = failure;
        }

        if (refused) {
            QVERIFY(error);
            QCOMPARE(error->kind(), ChainError::Kind::BadResponse);
            // Other bad replies share this kind, so the text has to tell that the size was the
            // reason.
            QVERIFY2(error->text().contains("too large"), qPrintable(error->text()));
        } else {
            QVERIFY2(response, error ? qPrintable(error->text()) : "");
            QCOMPARE(response->status, 200);
            QCOMPARE(response->body.size(), bodySize);
        }
    }

    void answersArriveOverHttp() {
        FaultServer server(FaultServer::Behaviour::Reply, blockReply);
        ChainClient client(server.url());
        QCOMPARE(runTask(client.blockNumber(shortLimit)), 42u);
    }

    // The devnet's endpoints carry certificates of the devnet's own authority, trusted only when
    // the client is given it (as a PEM file or as certificates).
    void trustsTheGivenCertificateAuthority() {
        const TestCertificateAuthority authority;
        FaultServer server(FaultServer::Behaviour::Reply, blockReply,
                           authority.serverConfiguration());
        // Makes sure TLS is on; over plain HTTP the clients below would prove nothing about
        // certificates.
        QCOMPARE(server.url().scheme(), "https");

        // Given no authority, so the handshake fails; this arrives as Socket, the same kind as a
        // refused connection.
        ChainClient untrusting(server.url());
        const auto error = failureOf(untrusting.blockNumber(3000ms));
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Socket);
        QVERIFY2(error->text().startsWith("SocketException: "), qPrintable(error->text()));

        // The options are filled by position, certificates first and the file second, so each
        // client gets the authority in one way only.
        ChainClient byFile(server.url(), HttpTransportOptions{{}, authority.caFile()});
        QCOMPARE(runTask(byFile.blockNumber(3000ms)), 42u);
        ChainClient byCertificate(server.url(),
                                  HttpTransportOptions{authority.caCertificates(), {}});
        QCOMPARE(runTask(byCertificate.blockNumber(3000ms)), 42u);
    }

    // Closing aborts what is on its way; the waiting call fails instead of hanging.
    void closeAbortsCallsInFlight() {
        FaultServer server(FaultServer::Behaviour::NoAnswer);
        auto client = std::make_unique<ChainClient>(server.url());
        std::optional<ChainError> error;
        // The coroutine reaches its captures through this lambda object, which therefore has a
        // name and outlives the call.
        auto call = [&]() -> QCoro::Task<> {
            try {
                co_await client->blockNumber();
            } catch (const ChainError& failure) {
                error = failure;
            }
        };
        // Runs to the first suspension and goes on from the event loop, although the returned task
        // is dropped.
        call();
        // Waits until the request has reached the server, so that the close below meets a call in
        // flight and not one still to be sent.
        QTRY_COMPARE(server.requestCount(), 1);
        client.reset();
        // The error may come only through the event loop, so it is awaited; a call left hanging
        // fails here after the macro's timeout.
        QTRY_VERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Closed);
    }
};

QTEST_GUILESS_MAIN(HttpFaultsTest)
#include "http_faults_test.moc"
