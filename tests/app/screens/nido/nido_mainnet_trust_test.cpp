// A mainnet build (no extra certificate authority) opens the nest screen's state on an endpoint
// whose certificate the system trusts, and reads the nest prices from it; an endpoint whose
// certificate does not prove it is refused, and the player is told so.
#include "app/game/chain_client_factory.h"
#include "app/game/untrusted_endpoint.h"
#include "fake_nido_view.h"
#include "nido_harness.h"
#include "platform/chain/tls_test_server.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using chain::testing::TestCertificateAuthority;
using chain::testing::TlsTestServer;

// Lets a QVariant carry the enum, which addColumn and QFETCH need for the "leaf" column.
Q_DECLARE_METATYPE(TestCertificateAuthority::Leaf)

class NidoMainnetTrustTest : public QObject {
    Q_OBJECT

public:
    // Qt Test calls initMain before it creates the application object, so the test authority is in
    // place before any connection is made.
    static void initMain() { TlsTestServer::trustAuthorityAsSystemRoot(); }

private slots:
    void pricesComeFromASystemTrustedEndpoint() {
        // Where the system store cannot be made to trust the test authority, the test is skipped
        // with the reason instead of failing.
        if (!TlsTestServer::systemTrustFailure().isEmpty()) {
            QSKIP(qPrintable(TlsTestServer::systemTrustFailure()));
        }
        // 0.5 BNB for every nest.
        const QString price =
            QStringLiteral("0x") + QStringLiteral("6f05b59d3b20000").rightJustified(64, u'0');
        // Every request gets the same 32-byte word, 5 * 10^17 wei. The handler holds price by
        // reference, so price must be declared before the node.
        TlsTestServer node([&price](const QJsonObject&) { return QJsonValue(price); });
        NidoHarness h;
        h.dependencies.builtInRpcEndpoints = {node.url().toString()};
        h.dependencies.chainFactory = game::httpsChainClientFactory(QString());
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        // 5 * 10^17 / 10^18 = 0.5. The prices may arrive after initializeRpcAndClient has
        // returned, hence the retry.
        QTRY_COMPARE(state.preciosVisuales().value(3), 0.5);
        // One request for each of the three nest prices; no wallet is stored here.
        QCOMPARE(node.requests().size(), 3);
    }

    void aPaymentOnAnUntrustedEndpointSendsNothingAndSaysWhy_data() {
        QTest::addColumn<TestCertificateAuthority::Leaf>("leaf");
        QTest::newRow("self-signed") << TestCertificateAuthority::Leaf::SelfSigned;
        QTest::newRow("expired") << TestCertificateAuthority::Leaf::Expired;
        QTest::newRow("made for another host") << TestCertificateAuthority::Leaf::WrongHost;
    }
    void aPaymentOnAnUntrustedEndpointSendsNothingAndSaysWhy() {
        if (!TlsTestServer::systemTrustFailure().isEmpty()) {
            QSKIP(qPrintable(TlsTestServer::systemTrustFailure()));
        }
        QFETCH(TestCertificateAuthority::Leaf, leaf);
        TlsTestServer node([](const QJsonObject&) { return QJsonValue(QStringLiteral("0x0")); },
                           TlsTestServer::authority(), leaf);
        NidoHarness h;
        h.dependencies.builtInRpcEndpoints = {node.url().toString()};
        h.dependencies.chainFactory = game::httpsChainClientFactory(QString());
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QCoro::waitFor(state.initializeRpcAndClient());
        QCoro::waitFor(state.generateWallet());
        QVERIFY(state.hasWallet());
        // Drops what the set-up steps reported, so that the exact comparison below sees the
        // payment's notice alone.
        h.view.notices.clear();

        QCoro::waitFor(state.procesarPagoYMostrarHash(1));

        QCOMPARE(h.view.noticeTexts(), QStringList{game::kUntrustedEndpointNotice});
        // The handshake fails before any HTTP is exchanged, so not even a read reaches the node's
        // handler.
        QVERIFY(node.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(NidoMainnetTrustTest)
#include "nido_mainnet_trust_test.moc"
