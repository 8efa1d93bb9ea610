// Each money flow and the wallet generation killed (SIGKILL) at each of its steps, then the nest
// screen opened again on the same keyring and preferences: the wallet is complete or absent,
// every payment hash the chain made is offered again, an entry that reached the chain leads to
// its draw, and nothing is sent twice (the wallet's transaction count on the chain). The same
// executable plays the killed client (killed_client.h); the kill points are named by the
// client's own store writes and node requests (kill_switch.h), so the product has no hook.
#include "app/game/payment_book.h"
#include "app/game/wallet_record.h"
#include "app/game/withdrawal_settlement.h"
#include "app/screens/nido/nido_screen_state.h"
#include "devnet_draw.h"
#include "devnet_entry.h"
#include "fake_nido_view.h"
#include "killed_client.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/wallet_keys.h"
#include "platform/store/settings_preferences.h"

#include <QApplication>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;
using canastas::testing::Chain;
using canastas::testing::EntryWallet;
using game::testing::NodeFront;

namespace {

// The basket the kill tests enter, in nest kBasketNest: the other devnet tests seldom reach it.
constexpr int kCanasta = 8;

const QString kRecovered = QStringLiteral("✅ Recuperamos el Hash de un pago anterior del Nido 1.");
const QString kNeverArrived =
    QStringLiteral("🗑️ Un pago anterior del Nido 1 nunca llegó a la "
                   "Blockchain; lo quitamos de tus pendientes.");

// How the killed client ended.
struct Killed {
    // It died by SIGKILL after saying the kill path.
    bool atThePoint = false;
    // The transactions the node took from it.
    QStringList sent;
};

Killed runKilledClientOf(const QString& flow, const QString& path, const QString& preferencesFile,
                         const QStringList& values = {}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{kKilledClientArgument, flow, path, preferencesFile} + values);
    Killed killed;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return killed;
    }
    const QStringList lines =
        QString::fromLatin1(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("SENT "))) {
            killed.sent.append(line.mid(5));
        }
    }
    killed.atThePoint = child.exitStatus() == QProcess::CrashExit &&
                        lines.contains(QStringLiteral("KILLED ") + path);
    return killed;
}

// The nest screen opened again after the kill, on the same stores, as the app opens it: its
// settlements run every 200 ms and let a transaction that the node does not know go at once.
struct ReopenedNest {
    explicit ReopenedNest(const QString& preferencesFile) {
        NidoDependencies dependencies = devnetNestDependencies(
            keyringStore(), std::make_shared<store::SettingsPreferences>(preferencesFile),
            [answered = answered](NodeFront& front) {
                front.rewrite = [answered](const QJsonObject& request, QJsonObject&) {
                    answered->append(request.value(QLatin1String("method")).toString());
                };
            });
        dependencies.settlementLimits.abandonAfter = 0ms;
        state = std::make_unique<NidoScreenState>(view, dependencies);
        state->start();
    }

    // The wallet is loaded and the endpoint set up.
    bool opened() const {
        return QTest::qWaitFor([this] { return !state->isLoading() && state->hasChainClient(); },
                               20000);
    }
    const game::PaymentBook& book() const { return *state->paymentBook(); }

    FakeNidoView view;
    // The methods the node answered, in order.
    std::shared_ptr<QStringList> answered = std::make_shared<QStringList>();
    std::unique_ptr<NidoScreenState> state;
};

} // namespace

class KillDevnetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> directory_;
    Chain chain_;

    QString preferencesFile() const {
        return directory_->filePath(QStringLiteral("preferences.ini"));
    }
    game::WalletRecord record() const {
        return game::WalletRecord(keyringStore(),
                                  std::make_shared<store::SettingsPreferences>(preferencesFile()),
                                  [] { return QDateTime::currentMSecsSinceEpoch(); });
    }
    std::shared_ptr<game::PaymentBook> book() const {
        return std::make_shared<game::PaymentBook>(
            keyringStore(), [] { return QDateTime::currentMSecsSinceEpoch(); });
    }

    void forgetEverything() {
        QCoro::waitFor(record().clear());
        const auto store = keyringStore();
        for (const QString& key :
             {game::PaymentBook::kArchiveKey, game::PaymentBook::kPendingPaymentsKey,
              game::PaymentBook::kPendingEntriesKey, game::PaymentBook::kEnteredBasketsKey,
              game::PaymentBook::kPendingWithdrawalsKey}) {
            QCoro::waitFor(store->remove(key));
        }
    }

    // A new wallet in the keyring, holding 1 BNB on the devnet. The devnet node sets the balance
    // itself: no transaction, so the wallet's count starts at 0, and no script to start.
    game::WalletTexts fundedWallet() {
        const game::WalletTexts wallet = QCoro::waitFor(record().generate()).texts;
        QCoro::waitFor(chain_.client->request(
            QStringLiteral("anvil_setBalance"),
            QJsonArray{*wallet.publicAddress, QStringLiteral("0xde0b6b3a7640000")}));
        return wallet;
    }

    // The transactions the address sent, those still waiting in the node's pool included.
    chain::BigInt sentBy(const QString& address) {
        const QJsonValue count = QCoro::waitFor(chain_.client->request(
            QStringLiteral("eth_getTransactionCount"), QJsonArray{address, "pending"}));
        return chain::parseQuantity(count.toString());
    }

    std::optional<chain::Receipt> receiptOf(const QString& transactionHash) {
        return QCoro::waitFor(chain_.client->getTransactionReceipt(transactionHash));
    }

    // The basket left with room for one more player and no draw to come from it.
    int basketWithRoom() {
        const auto settle = [this] {
            QCoro::waitFor(
                incubadora::testing::settleBasket(*chain_.client, kBasketNest, kCanasta));
        };
        settle();
        if (QCoro::waitFor(
                chain_.contract.jugadoresEnCanasta(*chain_.client, kBasketNest, kCanasta)) == 9) {
            if (!incubadora::testing::fillBasket(kBasketNest, kCanasta, 10)) {
                qFatal("cannot fill a basket on the devnet");
            }
            settle();
        }
        return kCanasta;
    }

private slots:
    void init() {
        directory_ = std::make_unique<QTemporaryDir>();
        forgetEverything();
    }
    void cleanup() { forgetEverything(); }

    // The wallet's keys are written one after the other, then the marker in the preferences.
    void walletGenerationKilled_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stored");
        QTest::newRow("before the phrase") << "store.before.mnemonic" << false;
        QTest::newRow("before the key") << "store.before.privateKey" << true;
        QTest::newRow("before the address") << "store.before.publicAddress" << true;
        QTest::newRow("before the user ID") << "store.before.userId" << true;
        QTest::newRow("before the signature") << "store.before.userIdSignature" << true;
        QTest::newRow("before the marker") << "store.after.userIdSignature" << true;
    }

    void walletGenerationKilled() {
        QFETCH(QString, path);
        QFETCH(bool, stored);
        QVERIFY(runKilledClientOf(QStringLiteral("wallet"), path, preferencesFile()).atThePoint);

        ReopenedNest nest(preferencesFile());
        QVERIFY(nest.opened());
        NidoScreenState& state = *nest.state;
        QCOMPARE(state.hasWallet(), stored);
        if (!stored) {
            // Nothing half-made: the screen offers a new wallet, and makes it.
            QVERIFY(state.ofreceRestaurar());
            QCOMPARE(QCoro::waitFor(record().load()).texts, game::WalletTexts{});
            QCoro::waitFor(state.generateWallet());
            QVERIFY(state.hasWallet());
        }
        // The wallet shown is whole: key and address of its phrase, the user ID signed by its key.
        QVERIFY(state.mnemonic() && state.privateKey() && state.publicAddress() && state.userId() &&
                state.userIdSignature());
        const crypto::WalletKeys keys = crypto::walletKeysFromMnemonic(*state.mnemonic());
        QCOMPARE(*state.privateKey(), keys.privateKey);
        QCOMPARE(state.publicAddress()->toLower(), keys.publicAddress);
        QCOMPARE(*state.userIdSignature(),
                 game::WalletRecord::signUserId(*state.userId(), *state.privateKey()));
        // And stored whole: the next opening has nothing to complete, and the marker names it.
        const game::WalletRecord::LoadResult again = QCoro::waitFor(record().load());
        QVERIFY(!again.completed);
        QCOMPARE(*again.texts.mnemonic, *state.mnemonic());
        QCOMPARE(again.texts.userIdSignature, state.userIdSignature());
        QCOMPARE(store::SettingsPreferences(preferencesFile())
                     .stringList(game::WalletRecord::kWalletMarkerKey)
                     .value_or(QStringList()),
                 QStringList{*state.publicAddress()});
    }

    // An entry payment of nest 1: journal record, send, the contract's HashGenerado by event,
    // the hash stored, the journal record dropped, then the receipt wait.
    void entryPaymentKilled_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("journalled");
        QTest::addColumn<bool>("hashStored");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("notice");
        QTest::newRow("before the journal")
            << "store.before.pendingPayments" << false << false << false << QString();
        QTest::newRow("before the send")
            << "node.before.eth_sendRawTransaction" << true << false << false << kNeverArrived;
        QTest::newRow("after the send")
            << "node.after.eth_sendRawTransaction" << true << false << true << kRecovered;
        QTest::newRow("after the HashGenerado event")
            << "node.after.eth_sendRawTransaction>node.result.eth_getFilterChanges" << true << false
            << true << kRecovered;
        QTest::newRow("after the hash was stored")
            << "store.after.paymentHashes" << true << true << true << QString();
        QTest::newRow("during the receipt wait")
            << "store.after.paymentHashes>node.before.eth_getTransactionReceipt" << false << true
            << true << QString();
    }

    void entryPaymentKilled() {
        QFETCH(QString, path);
        QFETCH(bool, journalled);
        QFETCH(bool, hashStored);
        QFETCH(bool, sent);
        QFETCH(QString, notice);
        const game::WalletTexts wallet = fundedWallet();
        const Killed killed = runKilledClientOf(QStringLiteral("payment"), path, preferencesFile());
        QVERIFY(killed.atThePoint);
        QCOMPARE(killed.sent.size(), sent ? 1 : 0);

        // As the kill left the keyring.
        const QList<game::PendingPayment> journal = QCoro::waitFor(book()->pendingPayments());
        QCOMPARE(journal.size(), journalled ? 1 : 0);
        if (journalled && sent) {
            QCOMPARE(journal.first().transactionHash, killed.sent.first());
        }
        QCOMPARE(QCoro::waitFor(keyringStore()->read(game::PaymentBook::kHashesKey)).has_value(),
                 hashStored);

        ReopenedNest nest(preferencesFile());
        QVERIFY(nest.opened());
        QTRY_VERIFY_WITH_TIMEOUT(QCoro::waitFor(nest.book().pendingPayments()).isEmpty(), 20000);
        if (!notice.isEmpty()) {
            QTRY_VERIFY(nest.view.noticeTexts().contains(notice));
        }
        if (sent) {
            // The hash the contract made for the transaction, offered once.
            const std::optional<chain::Receipt> receipt = receiptOf(killed.sent.first());
            QVERIFY(receipt && receipt->status == true);
            const QList<game::HashGenerado> made = chain_.contract.hashGenerados(receipt->logs);
            QCOMPARE(made.size(), 1);
            QTRY_COMPARE(nest.state->paymentHashes().value(1), QStringList{made.first().hashPago});
            const auto stored = QCoro::waitFor(keyringStore()->read(game::PaymentBook::kHashesKey));
            QCOMPARE(stored.value_or(QString()),
                     QStringLiteral(R"({"1":["%1"]})").arg(made.first().hashPago));
        } else {
            QVERIFY(nest.state->paymentHashes().value(1).isEmpty());
        }
        QCOMPARE(sentBy(*wallet.publicAddress), chain::BigInt(sent ? 1 : 0));
    }

    // A basket entry of the nest with a payment hash of the wallet: journal record, send,
    // receipt, player number, the incubator with its draw, the entry kept, its record dropped.
    void basketEntryKilled_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("journalled");
        QTest::addColumn<bool>("sent");
        QTest::newRow("before the journal") << "store.before.pendingEntries" << false << false;
        QTest::newRow("before the send") << "node.before.eth_sendRawTransaction" << true << false;
        QTest::newRow("after the send") << "node.after.eth_sendRawTransaction" << true << true;
        QTest::newRow("during the receipt wait")
            << "node.after.eth_sendRawTransaction>node.before.eth_getTransactionReceipt" << true
            << true;
        QTest::newRow("before the player number")
            << "node.result.eth_getTransactionReceipt" << true << true;
        QTest::newRow("after the player number")
            << "node.after.eth_sendRawTransaction>node.result.eth_call" << true << true;
        QTest::newRow("after the entry was kept") << "store.after.enteredBaskets" << true << true;
        QTest::newRow("after the entry left the journal")
            << "store.after.enteredBaskets>store.after.pendingEntries" << false << true;
    }

    void basketEntryKilled() {
        QFETCH(QString, path);
        QFETCH(bool, journalled);
        QFETCH(bool, sent);
        const game::WalletTexts wallet = fundedWallet();
        const QString address = *wallet.publicAddress;
        const QString hash = chain_.pay(
            EntryWallet{*wallet.privateKey, address, *wallet.userId, *wallet.userIdSignature},
            kBasketNest);
        QVERIFY(QCoro::waitFor(book()->addHash(kBasketNest, hash)));
        const int canasta = basketWithRoom();
        const chain::BigInt sentBefore = sentBy(address);

        const Killed killed = runKilledClientOf(QStringLiteral("entry"), path, preferencesFile(),
                                                {QString::number(canasta), hash});
        QVERIFY(killed.atThePoint);
        QCOMPARE(killed.sent.size(), sent ? 1 : 0);
        QCOMPARE(QCoro::waitFor(book()->pendingEntries()).size(), journalled ? 1 : 0);

        ReopenedNest nest(preferencesFile());
        QVERIFY(nest.opened());
        const auto spent = [this, &hash] {
            return QCoro::waitFor(
                chain_.contract.hashesUsados(*chain_.client, crypto::hexToBytes(hash)));
        };
        if (sent) {
            // The draw of the entry is offered ("Sorteo en curso"), and its record kept.
            QTRY_COMPARE_WITH_TIMEOUT(nest.state->sorteosEnCurso().size(), 1, 20000);
            const game::DrawInProgress draw = nest.state->sorteosEnCurso().first();
            const std::optional<chain::Receipt> receipt = receiptOf(killed.sent.first());
            QVERIFY(receipt && receipt->status == true && receipt->blockNumber);
            QCOMPARE(draw.nido, kBasketNest);
            QCOMPARE(draw.canasta, canasta);
            QCOMPARE(chain::BigInt(draw.numeroJugador),
                     QCoro::waitFor(chain_.contract.numeroDeJugador(*chain_.client, address,
                                                                    kBasketNest, canasta)));
            QCOMPARE(draw.bloqueEntrada, *receipt->blockNumber);
            QTRY_VERIFY(QCoro::waitFor(nest.book().pendingEntries()).isEmpty());
            const QList<game::EnteredBasket> entered = QCoro::waitFor(nest.book().enteredBaskets());
            QCOMPARE(entered.size(), 1);
            QCOMPARE(entered.first().transactionHash, killed.sent.first());
            QVERIFY(spent());
        } else {
            if (journalled) {
                // Two settlements had the node's word on the entry that never left.
                QTRY_VERIFY_WITH_TIMEOUT(
                    nest.answered->count(QStringLiteral("eth_getTransactionReceipt")) >= 2, 20000);
            }
            QVERIFY(nest.state->sorteosEnCurso().isEmpty());
            QCOMPARE(QCoro::waitFor(nest.book().pendingEntries()).size(), journalled ? 1 : 0);
            // The hash is unspent and still offered.
            QVERIFY(!spent());
            QCOMPARE(nest.state->paymentHashes().value(kBasketNest), QStringList{hash});
        }
        QCOMPARE(sentBy(address), chain::BigInt(sentBefore + (sent ? 1 : 0)));
    }

    // A withdrawal of 0.1 BNB to a new address: journal record, send, receipt.
    void withdrawalKilled_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("journalled");
        QTest::addColumn<bool>("sent");
        QTest::newRow("before the journal") << "store.before.pendingWithdrawals" << false << false;
        QTest::newRow("before the send") << "node.before.eth_sendRawTransaction" << true << false;
        QTest::newRow("after the send") << "node.after.eth_sendRawTransaction" << true << true;
        QTest::newRow("during the receipt wait")
            << "node.after.eth_sendRawTransaction>node.before.eth_getTransactionReceipt" << true
            << true;
    }

    void withdrawalKilled() {
        QFETCH(QString, path);
        QFETCH(bool, journalled);
        QFETCH(bool, sent);
        const game::WalletTexts wallet = fundedWallet();
        const QString destination = EntryWallet::random().address;
        const Killed killed =
            runKilledClientOf(QStringLiteral("withdrawal"), path, preferencesFile(), {destination});
        QVERIFY(killed.atThePoint);
        QCOMPARE(killed.sent.size(), sent ? 1 : 0);
        const QList<game::PendingWithdrawal> journal = QCoro::waitFor(book()->pendingWithdrawals());
        QCOMPARE(journal.size(), journalled ? 1 : 0);

        ReopenedNest nest(preferencesFile());
        QVERIFY(nest.opened());
        QTRY_VERIFY_WITH_TIMEOUT(QCoro::waitFor(nest.book().pendingWithdrawals()).isEmpty(), 20000);
        if (journalled) {
            using Result = game::WithdrawalSettlement::Result;
            const game::WithdrawalSettlement::Settled settled{
                sent ? Result::Confirmed : Result::Abandoned, journal.first()};
            QTRY_VERIFY(
                nest.view.noticeTexts().contains(game::WithdrawalSettlement::notice(settled)));
        }
        QCOMPARE(QCoro::waitFor(chain_.client->getBalance(destination)),
                 chain::Wei(sent ? kWithdrawalWei : 0));
        QCOMPARE(sentBy(*wallet.publicAddress), chain::BigInt(sent ? 1 : 0));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().contains(kKilledClientArgument)) {
        return runKilledClient(app.arguments());
    }
    KillDevnetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kill_devnet_test.moc"
