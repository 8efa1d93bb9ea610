#include "fault_server.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "task_runner.h"

#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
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

const QByteArray blockReply = jsonReply(R"({"jsonrpc":"2.0","id":1,"result":"0x2a"})");

bool openssl(const QString& directory, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A certificate authority of its own and a server certificate for 127.0.0.1 signed by it.
bool makeCertificates(const QString& directory) {
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    return openssl(directory, QStringList{"req", "-x509"} + ecKey +
                                  QStringList{"-keyout", "ca-key.pem", "-out", "ca.pem", "-days",
                                              "1", "-subj", "/CN=Chain test CA"}) &&
           openssl(directory, QStringList{"req"} + ecKey +
                                  QStringList{"-keyout", "server-key.pem", "-out", "server.csr",
                                              "-subj", "/CN=127.0.0.1"}) &&
           writeFile(directory + "/server.ext", "subjectAltName=IP:127.0.0.1\n") &&
           openssl(directory, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                               "ca-key.pem", "-CAcreateserial", "-out", "server.pem", "-days", "1",
                               "-extfile", "server.ext"});
}

QSslConfiguration serverTls(const QString& directory) {
    QFile key(directory + "/server-key.pem");
    key.open(QIODevice::ReadOnly);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(QSslCertificate::fromPath(directory + "/server.pem"));
    configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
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
        QTest::newRow("closed mid header")
            << B::CloseMidHeader << QByteArray() << ChainError::Kind::ConnectionClosed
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
        FaultServer server(FaultServer::Behaviour::Reply, blockReply);
        ChainClient client(server.url());
        QCOMPARE(runTask(client.blockNumber(shortLimit)), 42u);
    }

    // The devnet's endpoints carry certificates of the devnet's own authority, trusted only when
    // the client is given it (as a PEM file or as certificates).
    void trustsTheGivenCertificateAuthority() {
        QTemporaryDir directory;
        QVERIFY(makeCertificates(directory.path()));
        const QString caFile = directory.path() + "/ca.pem";
        FaultServer server(FaultServer::Behaviour::Reply, blockReply, serverTls(directory.path()));
        QCOMPARE(server.url().scheme(), "https");

        ChainClient untrusting(server.url());
        const auto error = failureOf(untrusting.blockNumber(3000ms));
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Socket);
        QVERIFY2(error->text().startsWith("SocketException: "), qPrintable(error->text()));

        ChainClient byFile(server.url(), HttpTransportOptions{{}, caFile});
        QCOMPARE(runTask(byFile.blockNumber(3000ms)), 42u);
        ChainClient byCertificate(server.url(),
                                  HttpTransportOptions{QSslCertificate::fromPath(caFile), {}});
        QCOMPARE(runTask(byCertificate.blockNumber(3000ms)), 42u);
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
