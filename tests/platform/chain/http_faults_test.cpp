#include "fault_server.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "task_runner.h"

#include <QElapsedTimer>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

Q_DECLARE_METATYPE(ChainError::Kind)
Q_DECLARE_METATYPE(FaultServer::Behaviour)

namespace {

using namespace std::chrono_literals;

constexpr auto shortLimit = 300ms;

QByteArray jsonReply(const QByteArray& body) {
    return FaultServer::httpReply(200, "OK", body);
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
        QTest::newRow("not JSON") << B::Reply << jsonReply("<html>Bad gateway</html>")
                                  << ChainError::Kind::BadResponse << "Unexpected character";
        QTest::newRow("HTTP 502 page")
            << B::Reply << FaultServer::httpReply(502, "Bad Gateway", "<html></html>")
            << ChainError::Kind::Http << "HTTP 502";
        QTest::newRow("closed before header")
            << B::CloseBeforeHeader << QByteArray() << ChainError::Kind::ConnectionClosed
            << "Connection closed before full header was received";
        QTest::newRow("closed mid body")
            << B::CloseMidBody << QByteArray() << ChainError::Kind::ConnectionClosed
            << "Connection closed";
        QTest::newRow("empty body")
            << B::Reply << jsonReply("") << ChainError::Kind::BadResponse << "Unexpected character";
    }
    void describesEachFault() {
        QFETCH(FaultServer::Behaviour, behaviour);
        QFETCH(QByteArray, reply);
        QFETCH(ChainError::Kind, kind);
        QFETCH(QString, text);
        FaultServer server(behaviour, reply);
        ChainClient client(server.url());

        const auto error = failureOf(client.blockNumber(shortLimit));

        QVERIFY(error);
        QVERIFY2(error->text().contains(text), qPrintable(error->text()));
        QCOMPARE(error->kind(), kind);
    }

    void refusedConnectionIsASocketException() {
        ChainClient client(FaultServer::refusingUrl());
        const auto error = failureOf(client.gasPrice(shortLimit));
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Socket);
        QVERIFY2(error->text().startsWith("SocketException: ") &&
                     error->text().contains("refused", Qt::CaseInsensitive),
                 qPrintable(error->text()));
    }

    void answersArriveOverHttp() {
        FaultServer server(FaultServer::Behaviour::Reply,
                           jsonReply(R"({"jsonrpc":"2.0","id":1,"result":"0x2a"})"));
        ChainClient client(server.url());
        QCOMPARE(runTask(client.blockNumber(shortLimit)), 42u);
    }

    // Closing aborts what is on its way; the waiting call fails instead of hanging.
    void closeAbortsCallsInFlight() {
        FaultServer server(FaultServer::Behaviour::NoAnswer);
        auto client = std::make_unique<ChainClient>(server.url());
        std::optional<ChainError> error;
        auto call = [&]() -> QCoro::Task<> {
            try {
                co_await client->blockNumber();
            } catch (const ChainError& failure) {
                error = failure;
            }
        };
        call();
        QTRY_COMPARE(server.requestCount(), 1);
        client.reset();
        QTRY_VERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Closed);
    }
};

QTEST_GUILESS_MAIN(HttpFaultsTest)
#include "http_faults_test.moc"
