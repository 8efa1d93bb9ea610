// The search for the wallet's hashes on the devnet, through the HTTPS front playing a public
// node that serves at most 1000 blocks per eth_getLogs: a wallet with hashes in two nests, one
// of them spent, over more than one 5000-block range; the flow alone, then from the nest
// screen's button. With CASCALUX_SHOTS_DIR set, it saves pictures of the screen's search there.
#include "app/game/chain_client_factory.h"
#include "app/game/payment_book.h"
#include "app/screens/nido/hash_recovery.h"
#include "app/screens/nido/hash_recovery_dialog.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "devnet_entry.h"
#include "devnet_faults.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using canastas::testing::EntryWallet;
using Stage = HashRecoveryStatus::Stage;

namespace {

// The three payments made once in initTestCase. The tests compare against them and don't change
// them.
struct Paid {
    QString first;  // nest 1, the oldest
    QString second; // nest 2, 5500 blocks later
    QString spent;  // nest 1, used for a basket
};

// Each call builds a book over a new memory store, so a test starts without hashes and leaves none
// to the next.
std::shared_ptr<game::PaymentBook> emptyBook() {
    return std::make_shared<game::PaymentBook>(std::make_shared<store::MemorySecureStore>(),
                                               [] { return QDateTime::currentMSecsSinceEpoch(); });
}

game::GameContract gameContract() {
    return game::GameContract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                              build_settings::contractAddress());
}

// Does nothing unless the variable is set and its folder exists or can be made. The image format
// follows from the suffix of the name.
void saveShot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        window.grab().save(dir + QLatin1Char('/') + name);
    }
}

} // namespace

// The tests share one chain history, which is costly to build, but each has its own book or store,
// so they don't depend on the order they run in.
class HashRecoveryDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set before the first search, so a 5000-block range can't be served by a single request
        // in any of the tests.
        QVERIFY(faults_.limitLogRange(1000));
        wallet_ = canastas::testing::fundedWallet(QStringLiteral("1"));
        chain::ChainClient client(canastas::testing::devnetTransport());
        paid_.first = QCoro::waitFor(canastas::testing::payEntry(client, wallet_, 1));
        // The gap is wider than one 5000-block range, so no range can hold both the first and the
        // second hash. The cancel test needs this to stop between them.
        QVERIFY(game::testing::mineOnDevnet(5500));
        paid_.second = QCoro::waitFor(canastas::testing::payEntry(client, wallet_, 2));
        // Paid last, so it lies among the newest blocks; once used for a basket, the search has to
        // meet it and leave it out.
        paid_.spent = QCoro::waitFor(canastas::testing::payEntry(client, wallet_, 1));
        QCoro::waitFor(canastas::testing::enterAnyBasket(client, wallet_, 1, paid_.spent));
    }

    // The stored lists were wiped; the nest 2 hash had been archived on a node's word.
    void exactlyTheUnusedHashesComeBack() {
        const auto book = emptyBook();
        // The hash is loaded and then archived, so the search has to bring it back into use and
        // count it as recovered.
        book->setLoadedHashes({{2, {paid_.second}}});
        QCoro::waitFor(book->archiveHashes(2, {paid_.second}));
        HashRecovery recovery(game::appChainClientFactory()(faults_.url()), gameContract(), book,
                              wallet_.address, build_settings::deploymentBlock(), {});
        recovery.start();
        QTRY_VERIFY_WITH_TIMEOUT(recovery.status().ended(), 60000);

        const HashRecoveryStatus& status = recovery.status();
        QCOMPARE(status.stage, Stage::Done);
        // Nest 1 was paid for twice, but one of its hashes is spent, so it counts 1.
        QCOMPARE(status.recovered, (QMap<int, int>{{1, 1}, {2, 1}}));
        QCOMPARE(book->hashes(), (game::PaymentHashes{{1, {paid_.first}}, {2, {paid_.second}}}));
        // The search goes from the newest block down, so a complete one ends at the deployment
        // block.
        QCOMPARE(status.reachedBlock, std::optional<quint64>(build_settings::deploymentBlock()));
        // Both ends count, hence the + 1: blocks 0 to 5000 are 5001 blocks. More than 5000 shows
        // that the search needed a second range.
        QVERIFY(*status.lastBlock - *status.reachedBlock + 1 > 5000);
    }

    // Cancelled once the newest hash is found: the older one, in an older range, stays out.
    void cancelKeepsWhatWasFound() {
        const auto book = emptyBook();
        HashRecovery recovery(game::appChainClientFactory()(faults_.url()), gameContract(), book,
                              wallet_.address, build_settings::deploymentBlock(), {});
        // Cancels from inside the search's own signal. The total may still be 1 at a later signal,
        // so cancel may be called again.
        connect(&recovery, &HashRecovery::changed, &recovery, [&] {
            if (recovery.status().recoveredTotal() == 1) {
                recovery.cancel();
            }
        });
        recovery.start();
        QTRY_VERIFY_WITH_TIMEOUT(recovery.status().ended(), 60000);

        QCOMPARE(recovery.status().stage, Stage::Cancelled);
        QCOMPARE(book->hashes(), (game::PaymentHashes{{2, {paid_.second}}}));
        // Keeps the event loop running for a while, so that a reply still on its way when the
        // search was cancelled would have time to arrive and show up in the book.
        QTest::qWait(200);
        QCOMPARE(book->hashes(), (game::PaymentHashes{{2, {paid_.second}}}));
    }

    // The stored record holds the wallet and no hashes at all.
    void theNestScreenBringsThemBack() {
        auto store = std::make_shared<store::MemorySecureStore>();
        auto& record = store->values();
        record[QStringLiteral("mnemonic")] = QStringLiteral("abandon abandon abandon abandon "
                                                            "abandon abandon abandon abandon "
                                                            "abandon abandon abandon about");
        record[QStringLiteral("privateKey")] = wallet_.privateKey;
        record[QStringLiteral("publicAddress")] = wallet_.address;
        record[QStringLiteral("userId")] = wallet_.userId;
        record[QStringLiteral("userIdSignature")] = wallet_.userIdSignature;
        // Starts from the app's own dependencies and replaces what the test must control: the
        // stored record, the preferences and the node. With the front as the sole built-in
        // endpoint, the block limit applies here too.
        NidoDependencies dependencies = NidoDependencies::forApp();
        dependencies.secureStore = store;
        dependencies.preferences = std::make_shared<store::MemoryPreferences>();
        dependencies.builtInRpcEndpoints = {faults_.url()};
        NidoScreen screen(dependencies, nullptr);
        screen.resize(450, 750);
        screen.show();
        auto* button = screen.findChild<QPushButton*>(QStringLiteral("buscarHashesButton"));
        QVERIFY(button);
        // A click on a disabled button does nothing, so the test waits until the screen has
        // enabled it.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);
        QCOMPARE(button->text(), QStringLiteral("🔎 Buscar mis Hashes en la Blockchain"));

        button->click();
        // Checked without returning to the event loop: the click itself must disable the button
        // and open the dialog, which keeps a second click from starting another search.
        QVERIFY(!button->isEnabled());
        auto* dialog = screen.findChild<HashRecoveryDialog*>();
        QVERIFY(dialog);
        QPushButton* cerrar = dialog->button(QStringLiteral("Cerrar"));
        // A fast search can end before any progress is seen, so the wait accepts either one, and
        // the progress picture is skipped if the search is already over.
        QTRY_VERIFY_WITH_TIMEOUT(
            dialog->findChild<QProgressBar*>()->value() > 0 || cerrar->isVisible(), 60000);
        if (!cerrar->isVisible()) {
            saveShot(screen, QStringLiteral("nido_hash_recovery_progress.png"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(cerrar->isVisible(), 60000);
        saveShot(screen, QStringLiteral("nido_hash_recovery_result.png"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("busquedaResultado"))->text(),
                 QStringLiteral("✅ Recuperamos 2 Hashes sin usar:\nNido Cripto 1: 1\n"
                                "Nido Cripto 2: 1"));
        QCOMPARE(screen.state().paymentHashes(),
                 (game::PaymentHashes{{1, {paid_.first}}, {2, {paid_.second}}}));
        // Looks in the store itself, since the state's list alone would not show that the
        // recovered hashes were saved.
        QVERIFY(store->values().value(QStringLiteral("paymentHashes")).contains(paid_.first));

        cerrar->click();
        QTRY_VERIFY(button->isEnabled());
    }

private:
    game::testing::DevnetFaults faults_;
    EntryWallet wallet_;
    Paid paid_;
};

QTEST_MAIN(HashRecoveryDevnetTest)
#include "hash_recovery_devnet_test.moc"
