// The nest screen's state against the running devnet (anvil behind its HTTPS front): wallet
// checked by ethers, balance after funding, the contract's nest prices, endpoint switching,
// and the display prices kept when the node cannot be reached.
#include "app/screens/nido/nido_screen_state.h"
#include "devnet_tools.h"
#include "fake_nido_view.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;

namespace {

// 0.01 BNB, the step between the nest prices: nest n costs n times this.
const Wei kCentiBnb("10000000000000000");

// The app's dependencies with the stores kept in memory, so the test never touches the
// player's own keyring or settings.
struct DevnetHarness {
    // The default member initialisers run before this body, so the store and the view exist here
    // although they are declared below.
    DevnetHarness() {
        dependencies = NidoDependencies::forApp();
        dependencies.secureStore = store;
        dependencies.preferences = std::make_shared<store::MemoryPreferences>();
        state = std::make_unique<NidoScreenState>(view, dependencies);
    }
    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<store::MemorySecureStore>();
    FakeNidoView view;
    NidoDependencies dependencies;
    // Declared last, so it is destroyed first, while the view and the stores it was given still
    // exist.
    std::unique_ptr<NidoScreenState> state;
};

} // namespace

// Each test starts with empty stores of its own, while the chain behind them is shared and keeps
// what earlier tests did. The tests therefore use freshly generated addresses and do not expect a
// clean chain. The first one also needs node on the PATH.
class NidoDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void generatedWalletAgreesWithEthers() {
        DevnetHarness h;
        QCoro::waitFor(h.state->loadWalletData());
        QCoro::waitFor(h.state->generateWallet());
        // Must come before the texts are dereferenced below: QVERIFY leaves the test on failure,
        // and reading an empty optional is undefined.
        QVERIFY(h.state->hasWallet());
        const QJsonObject wallet{
            {"mnemonic", *h.state->mnemonic()},
            {"privateKey", *h.state->privateKey()},
            {"address", *h.state->publicAddress()},
            {"userId", *h.state->userId()},
            {"userIdSignature", *h.state->userIdSignature()},
        };
        const QByteArray answer = game::testing::runProgram(
            QStandardPaths::findExecutable(QStringLiteral("node")),
            {game::testing::sourceDir() + QStringLiteral("/devnet/crosscheck/nido_wallet.js")},
            QJsonDocument(wallet).toJson(QJsonDocument::Compact));
        const QJsonObject ethers = QJsonDocument::fromJson(answer).object();
        // Output that is not a JSON object parses to an empty one. Stopping here tells a script
        // that did not run from a wallet that disagrees, which the comparisons below would
        // otherwise report as wrong keys.
        QVERIFY(!ethers.isEmpty());
        QCOMPARE(ethers.value("privateKey").toString(), *h.state->privateKey());
        QCOMPARE(ethers.value("address").toString(), *h.state->publicAddress());
        QCOMPARE(ethers.value("keyAddress").toString(), *h.state->publicAddress());
        QCOMPARE(ethers.value("signer").toString(), *h.state->publicAddress());
        // RFC 6979: ethers signs the same user ID with the same key to the same bytes.
        QCOMPARE(ethers.value("signature").toString(), *h.state->userIdSignature());
        // Signing again outside the screen gives the same text, so the stored signature depends on
        // nothing but the user ID and the key.
        QCOMPARE(game::WalletRecord::signUserId(*h.state->userId(), *h.state->privateKey()),
                 *h.state->userIdSignature());
    }

    void balanceAndPricesFromTheContract() {
        DevnetHarness h;
        QCoro::waitFor(h.state->initializeRpcAndClient());
        QTRY_COMPARE_WITH_TIMEOUT(h.state->preciosVisuales().value(3), 0.03, 20000);
        for (int nido = 1; nido <= 3; ++nido) {
            // The contract's price in exact wei, not the rounded display value: for nest 3 it is
            // 30000000000000000 wei, or 0.03 BNB.
            QCOMPARE(QCoro::waitFor(h.state->getPrecioNido(nido)), kCentiBnb * nido);
        }

        QCoro::waitFor(h.state->generateWallet());
        // With a client already there, generating the wallet also reads its balance. The new
        // address holds nothing, so the result is a known 0.0 and not an empty optional.
        QCOMPARE(h.state->balanceBnb(), std::optional<double>(0.0));
        const QString address = *h.state->publicAddress();
        QVERIFY(game::testing::fundOnDevnet(address, QStringLiteral("1.5")));
        // The automatic refresh was not started, so the funds show only after this explicit read.
        // 1.5 has an exact double, which allows the plain comparison.
        QCoro::waitFor(h.state->fetchBalance());
        QCOMPARE(h.state->balanceBnb(), std::optional<double>(1.5));

        // Another endpoint of the list reaches the same chain.
        QCoro::waitFor(h.state->updateRpc(h.state->rpcList().at(1).url, QStringLiteral("56")));
        QCOMPARE(h.state->selectedRpcUrl(), h.state->rpcList().at(1).url);
        QCoro::waitFor(h.state->fetchBalance());
        QCOMPARE(h.state->balanceBnb(), std::optional<double>(1.5));
    }

    void unreachableNodeKeepsTheDisplayPrices() {
        DevnetHarness h;
        // Port 1 of the local machine stands for a node that does not answer. The harness has
        // already built a state from the app's endpoints, so a new one is built from the changed
        // dependencies.
        h.dependencies.builtInRpcEndpoints = {QStringLiteral("https://127.0.0.1:1")};
        h.state = std::make_unique<NidoScreenState>(h.view, h.dependencies);
        QCoro::waitFor(h.state->initializeRpcAndClient());
        // The client is made without reaching the node, so having one does not mean that the
        // endpoint works.
        QVERIFY(h.state->hasChainClient());
        QCoro::waitFor(h.state->fetchPreciosVisuales());
        QCOMPARE(h.state->preciosVisuales(), (QMap<int, double>{{1, 0.01}, {2, 0.02}, {3, 0.03}}));
        // There is no wallet here, so a well-formed address is passed in; a malformed one would be
        // turned away before the request and the failure of the node would not be tested.
        QCoro::waitFor(
            h.state->fetchBalance(QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94")));
        QVERIFY(!h.state->balanceBnb());
        QVERIFY(h.view.notices.isEmpty());
    }
};

QTEST_GUILESS_MAIN(NidoDevnetTest)
#include "nido_devnet_test.moc"
