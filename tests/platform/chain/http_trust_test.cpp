/*
 * Checks, over real TLS handshakes, which server certificates a ChainClient accepts. Test
 * functions start a TlsTestServer whose certificate comes either from the authority installed as
 * the system's root or from a separate devnet authority, point a client at its URL and ask for the
 * block number. What counts is whether that call fails, with what text, and whether the server
 * recorded a request, not the number returned. The root has to be installed before the tests run;
 * the devnet authority lives in the test object and reaches a client through HttpTransportOptions.
 */
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "task_runner.h"
#include "test_certificate_authority.h"
#include "tls_test_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

Q_DECLARE_METATYPE(TestCertificateAuthority::Leaf)

namespace {

using namespace std::chrono_literals;

constexpr auto handshakeLimit = 10s;

QJsonValue blockNumber(const QJsonObject&) {
    return QStringLiteral("0x2a");
}

} // namespace

// Which servers the transport trusts, in a process whose system trust store holds only the test
// authority: a mainnet build trusts the system's authorities, a devnet build the devnet's own
// authority besides them.
class HttpTrustTest : public QObject {
    Q_OBJECT

public:
    // QTest calls initMain before it creates the application object, so the root is installed
    // ahead of the first test's networking.
    static void initMain() { TlsTestServer::trustAuthorityAsSystemRoot(); }

private slots:
    void initTestCase() {
        // A skip in initTestCase skips the whole run. Without a trust store of its own, the
        // process could not give the system-root rows the meaning they rely on.
        if (!TlsTestServer::systemTrustFailure().isEmpty()) {
            QSKIP(qPrintable("No trust store of its own: " + TlsTestServer::systemTrustFailure()));
        }
    }

    void trustsTheSystemAndTheGivenAuthorities_data() {
        QTest::addColumn<bool>("devnetServer");
        QTest::addColumn<QString>("extraCa");
        QTest::addColumn<bool>("trusted");

        QTest::newRow("system root, nothing extra") << false << "none" << true;
        // The server is signed by the system root while the extra CA is the devnet's, so this row
        // and the next fail if extra authorities replace the system's instead of joining them.
        QTest::newRow("system root besides an extra CA file") << false << "file" << true;
        QTest::newRow("system root besides extra CA certificates")
            << false << "certificates" << true;
        QTest::newRow("devnet CA given as a file") << true << "file" << true;
        QTest::newRow("devnet CA given as certificates") << true << "certificates" << true;
        // Same server as in the two rows above but with no option set, which shows that the option
        // is what earns the trust.
        QTest::newRow("devnet CA not given") << true << "none" << false;
    }
    void trustsTheSystemAndTheGivenAuthorities() {
        QFETCH(bool, devnetServer);
        QFETCH(QString, extraCa);
        QFETCH(bool, trusted);
        TlsTestServer server(blockNumber,
                             devnetServer ? devnetAuthority_ : TlsTestServer::authority());
        HttpTransportOptions options;
        if (extraCa == "file") {
            options.extraCaFile = devnetAuthority_.caFile();
        } else if (extraCa == "certificates") {
            options.extraCaCertificates = devnetAuthority_.caCertificates();
        }
        ChainClient client(server.url(), options);

        const auto error = failureOf(client.blockNumber(handshakeLimit));

        if (trusted) {
            // The message argument may be evaluated even when the check passes, so error is tested
            // before it is dereferenced.
            QVERIFY2(!error, error ? qPrintable(error->text()) : "");
            QCOMPARE(server.requests().size(), 1);
        } else {
            QVERIFY(error);
            QCOMPARE(error->kind(), ChainError::Kind::Socket);
            QVERIFY2(error->text().startsWith("SocketException: "), qPrintable(error->text()));
            QVERIFY(server.requests().isEmpty());
        }
    }

    // A certificate the client must refuse ends the request in the handshake: the server never
    // sees it, and the failure says why in words the screens look for.
    void refusesCertificatesThatDoNotProveTheEndpoint_data() {
        QTest::addColumn<TestCertificateAuthority::Leaf>("leaf");
        QTest::addColumn<bool>("devnetServer");
        QTest::addColumn<QString>("reason");

        using Leaf = TestCertificateAuthority::Leaf;
        QTest::newRow("self-signed") << Leaf::SelfSigned << false << "self-signed";
        QTest::newRow("expired") << Leaf::Expired << false << "expired";
        QTest::newRow("made for another host") << Leaf::WrongHost << false << "host name";
        // From here the devnet authority signs and is also given as the extra file: adding an
        // authority must not loosen the checks on signer, dates or host name.
        QTest::newRow("self-signed, devnet build") << Leaf::SelfSigned << true << "self-signed";
        QTest::newRow("expired, devnet build") << Leaf::Expired << true << "expired";
        QTest::newRow("made for another host, devnet build")
            << Leaf::WrongHost << true << "host name";
    }
    void refusesCertificatesThatDoNotProveTheEndpoint() {
        QFETCH(TestCertificateAuthority::Leaf, leaf);
        QFETCH(bool, devnetServer);
        QFETCH(QString, reason);
        TlsTestServer server(blockNumber,
                             devnetServer ? devnetAuthority_ : TlsTestServer::authority(), leaf);
        HttpTransportOptions options;
        if (devnetServer) {
            options.extraCaFile = devnetAuthority_.caFile();
        }
        ChainClient client(server.url(), options);

        const auto error = failureOf(client.blockNumber(handshakeLimit));

        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Socket);
        QVERIFY2(error->text().startsWith(QStringLiteral("SocketException: ") +
                                          untrustedCertificateNeedle),
                 qPrintable(error->text()));
        QVERIFY2(error->text().contains(reason, Qt::CaseInsensitive), qPrintable(error->text()));
        // The text may give the reason but must not contain the endpoint's URL.
        QVERIFY2(!error->text().contains(server.url().toString()), qPrintable(error->text()));
        QVERIFY(server.requests().isEmpty());
    }

    // The extra authorities' file is read once per run: a later client trusts what the first
    // one read, even once the file holds nothing.
    void readsAnExtraCaFileOnce() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("devnet-ca.pem"));
        // Works on a copy, because the loop empties the file and the other tests still need the
        // authority's own.
        QVERIFY(QFile::copy(devnetAuthority_.caFile(), path));
        TlsTestServer server(blockNumber, devnetAuthority_);
        HttpTransportOptions options;
        options.extraCaFile = path;
        // Round 1 reads the full file and then empties it; round 2 gets the same path with nothing
        // in it, so its handshake succeeds only if the first reading was kept.
        for (int client = 1; client <= 2; ++client) {
            ChainClient chain(server.url(), options);
            const auto error = failureOf(chain.blockNumber(handshakeLimit));
            QVERIFY2(!error, error ? qPrintable(error->text()) : "");
            QFile emptied(path);
            QVERIFY(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        QCOMPARE(server.requests().size(), 2);
    }

private:
    TestCertificateAuthority devnetAuthority_;
};

QTEST_GUILESS_MAIN(HttpTrustTest)
#include "http_trust_test.moc"
