// The player's history on the devnet. A fresh wallet plays two games in nest 1: it wins the
// first; the second's winner refuses the prize, so the wallet gets its entry back. Then it pays
// two entries it never uses. Every opening reads through a front that counts the node's methods.
// With CASCALUX_SHOTS_DIR set, the screen reached from the nest screen is saved there.
#include "app/assets/app_assets.h"
#include "app/game/payment_book.h"
#include "app/screens/historial/historial_cache.h"
#include "app/screens/historial/historial_row_view.h"
#include "app/screens/historial/historial_screen.h"
#include "app/screens/historial/historial_texts.h"
#include "app/screens/nido/nido_screen.h"
#include "app/ui/explorer_link.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/theme.h"
#include "cascalux/build_settings.h"
#include "devnet_entry.h"
#include "devnet_faults.h"
#include "historial_devnet.h"
#include "task_runner.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::historial;
using namespace cascalux::historial::testing;
using chain::testing::runTask;
using Kind = HistorialRow::Kind;
using Stage = HistorialLoadStatus::Stage;

namespace {

constexpr int kNido = 1;
constexpr int kCanastaGanada = 7;
constexpr int kCanastaReembolsada = 8;
// Milliseconds, so a reading has two minutes to end.
constexpr int kReadTimeout = 120000;
// Serves as the foreign wallet in one cache case and as the foreign contract in another.
const QString kOtherWallet = QStringLiteral("0x00000000000000000000000000000000000000e5");

// A row as the test knows it: what, where, how much, and the block where the test knows it.
QString described(const HistorialRow& row, bool withBlock) {
    return QStringLiteral("%1 nido %2 canasta %3 monto %4 numero %5%6")
        .arg(int(row.kind))
        .arg(row.nido)
        .arg(row.canasta)
        .arg(QString::fromStdString(row.monto.str()))
        .arg(row.numero)
        .arg(withBlock ? QStringLiteral(" bloque %1").arg(row.bloque) : QString());
}

// Sorting makes the comparison independent of order, so expected_ can be filled in any order; the
// order of the rows on screen is checked separately through their blocks. Payment rows leave out
// the block because payEntry gives the test only a transaction hash.
QStringList described(const QList<HistorialRow>& rows) {
    QStringList texts;
    for (const HistorialRow& row : rows) {
        texts << described(row, row.kind != Kind::Pago);
    }
    texts.sort();
    return texts;
}

// The defaults fit a payment row: no player number, and a block that described() leaves out. Date
// and transaction hash stay unset, since described() does not compare them.
HistorialRow expectedRow(Kind kind, int nido, int canasta, const Wei& monto, qint64 numero = 0,
                         quint64 bloque = 0) {
    HistorialRow row;
    row.kind = kind;
    row.nido = nido;
    row.canasta = canasta;
    row.monto = monto;
    row.numero = numero;
    row.bloque = bloque;
    return row;
}

// Counts the ranges of at most span blocks that cover the reading, both ends included, rounding
// up. Blocks 0 to 1000 with a span of 100 are 1001 blocks, and (1001 + 99) / 100 gives 11. The
// status must already have its lastBlock, which is dereferenced unchecked.
quint64 rangesOf(const HistorialLoadStatus& status, quint64 span) {
    const quint64 blocks = *status.lastBlock + 1 - status.firstBlock;
    return (blocks + span - 1) / span;
}

// Does nothing when the variable is unset or the directory cannot be made, so a run without it
// behaves the same.
void saveShot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        window.grab().save(dir + QLatin1Char('/') + name);
    }
}

} // namespace

// The games are played once, in initTestCase, and the tests only read them back. Each test builds
// its own stores, so no cache passes from one to another, while entries_ and expected_ stay as the
// setup left them. Blocks mined by a test do stay on the chain, which is why the tests compare
// against the blocks a reading reports and not against fixed heights.
class HistorialDevnetTest : public QObject {
    Q_OBJECT

private slots:
    // The wallet and the client must exist before the first game, as playGame uses both. The setup
    // leaves eight expected rows: an entry and a result for each of the two games, and four
    // payments.
    void initTestCase() {
        ui::theme::apply(*qApp);
        wallet_ = canastas::testing::fundedWallet(QStringLiteral("1"));
        client_ = incubadora::testing::devnetClient();
        playGame(kCanastaGanada, true);
        playGame(kCanastaReembolsada, false);
        // The unused payments a thousand blocks later: the rows come from more than one range.
        QVERIFY(game::testing::mineOnDevnet(1000));
        for (const int nido : {2, 3}) {
            runTask(canastas::testing::payEntry(*client_, wallet_, nido));
            expected_.append(expectedRow(Kind::Pago, nido, 0, price(nido)));
        }
        // These two are the payments of the games already played. An entry row carries an amount
        // of 0, so what the wallet paid for it appears in a payment row of its own.
        expected_.append(expectedRow(Kind::Pago, kNido, 0, price(kNido)));
        expected_.append(expectedRow(Kind::Pago, kNido, 0, price(kNido)));
    }

    void everyRowAndTotal() {
        const HistorialStores stores = storesWithEntries();
        const HistorialOpening opening = openHistorial(stores, wallet_.address);
        QTRY_VERIFY_WITH_TIMEOUT(opening.load().ended(), kReadTimeout);
        QCOMPARE(opening.load().stage, Stage::Done);

        // The reference points into the state, so it is good only while the opening lives.
        const QList<HistorialRow>& rows = opening.state->rows();
        QCOMPARE(described(rows), described(expected_));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QVERIFY(rows.at(i).fechaSegundos > 0);
            QVERIFY(QRegularExpression(QStringLiteral("^0x[0-9a-f]{64}$"))
                        .match(rows.at(i).transactionHash)
                        .hasMatch());
            // Newest first; equal blocks are allowed, because two rows may come from the same
            // block.
            QVERIFY(i == 0 || rows.at(i - 1).bloque >= rows.at(i).bloque);
        }
        // Paid, refunded, baskets played and baskets won. Two entries to nest 1 at 0.01 BNB make
        // 0.02, and the unused ones to nests 2 and 3 add 0.05, which gives 0.07. The refund is the
        // one 0.01 entry of the second game, and the prize is not part of either sum.
        QCOMPARE(opening.state->totals(),
                 (HistorialTotals{Wei("70000000000000000"), Wei("10000000000000000"), 2, 1}));
        QCOMPARE(texts::totalsText(opening.state->totals()),
                 QStringLiteral("💳 Pagado: 0.07 BNB\n💸 Reembolsos recibidos: 0.01 BNB\n"
                                "🧺 Sorteos jugados: 2\n🏆 Sorteos ganados: 1"));
        // One transaction per payment, one header per block with a row of the chain.
        QCOMPARE(opening.count(QStringLiteral("eth_getTransactionByHash")), 4);
        // Four log queries are expected for each range. An exact count also shows that no range
        // was asked for twice.
        QCOMPARE(opening.count(QStringLiteral("eth_getLogs")),
                 int(4 * rangesOf(opening.load(), HistorialLimits{}.maxSpan)));
    }

    // The second opening shares only the stores with the first, so whatever it shows without
    // asking the node must come from them.
    void aSecondOpeningReadsOnlyNewBlocks() {
        const HistorialStores stores = storesWithEntries();
        quint64 lastRead = 0;
        {
            const HistorialOpening first = openHistorial(stores, wallet_.address);
            QTRY_VERIFY_WITH_TIMEOUT(first.load().ended(), kReadTimeout);
            QCOMPARE(first.load().stage, Stage::Done);
            // Copied out because the first opening, with its status, is gone at the end of this
            // block.
            lastRead = *first.load().lastBlock;
        }
        QVERIFY(game::testing::mineOnDevnet(3));

        const HistorialOpening second = openHistorial(stores, wallet_.address);
        QTRY_VERIFY_WITH_TIMEOUT(second.load().ended(), kReadTimeout);
        QCOMPARE(second.load().stage, Stage::Done);
        // The reading resumes one block after the last one read: neither a gap, which could lose a
        // row, nor an overlap, which could repeat one.
        QCOMPARE(second.load().firstBlock, lastRead + 1);
        // At least three, not exactly three, so a block mined by something else does not break the
        // test.
        QVERIFY(*second.load().lastBlock >= lastRead + 3);
        QCOMPARE(described(second.state->rows()), described(expected_));
        QCOMPARE(second.count(QStringLiteral("eth_blockNumber")), 1);
        QCOMPARE(second.count(QStringLiteral("eth_getLogs")),
                 int(4 * rangesOf(second.load(), HistorialLimits{}.maxSpan)));
        // The new blocks hold nothing of this wallet, so no transaction, header or contract call
        // is needed; the old rows come complete from the cache.
        for (const QString& method :
             {QStringLiteral("eth_getTransactionByHash"), QStringLiteral("eth_getBlockByNumber"),
              QStringLiteral("eth_call")}) {
            QCOMPARE(second.count(method), 0);
        }
        // The cache moved on to the blocks read.
        const auto cached =
            HistorialCache(stores.preferences, wallet_.address, build_settings::contractAddress(),
                           build_settings::deploymentBlock())
                .read();
        QVERIFY(cached);
        QCOMPARE(cached->lastBlock, *second.load().lastBlock);
    }

    // Each case spoils one thing only. The corrupt cache has the right wallet and contract, and
    // the foreign ones are well formed, so a failure points to the check that let the cache
    // through. An empty wallet stands for the test's own.
    void aBadOrForeignCacheIsReadAgainFromTheStart_data() {
        QTest::addColumn<QString>("wallet");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<bool>("corrupt");
        const QString contract = build_settings::contractAddress();
        QTest::newRow("a corrupt cache") << QString() << contract << true;
        QTest::newRow("another wallet's cache") << kOtherWallet << contract << false;
        QTest::newRow("another contract's cache") << QString() << kOtherWallet << false;
    }

    void aBadOrForeignCacheIsReadAgainFromTheStart() {
        QFETCH(QString, wallet);
        QFETCH(QString, contract);
        QFETCH(bool, corrupt);
        const HistorialStores stores = storesWithEntries();
        const HistorialCache ours(stores.preferences, wallet_.address,
                                  build_settings::contractAddress(),
                                  build_settings::deploymentBlock());
        // Another's cache, empty and up to date, put under this wallet's key.
        auto other = std::make_shared<store::MemoryPreferences>();
        HistorialCache theirs(other, wallet.isEmpty() ? wallet_.address : wallet, contract,
                              build_settings::deploymentBlock());
        // The planted cache claims to have read up to the latest block and found no rows. If it
        // were accepted, the reading would start after that block and the history would come out
        // empty, so the comparison of rows below would fail.
        theirs.write(HistorialSnapshot{runTask(client_->blockNumber()), {}});
        QString text = other->stringList(theirs.key())->first();
        // Cutting the last three characters leaves a text that is no longer whole, under the right
        // key.
        if (corrupt) {
            text.chop(3);
        }
        // Written under our key directly, past HistorialCache, since theirs.key() belongs to the
        // other wallet or contract in the foreign cases.
        stores.preferences->setStringList(ours.key(), {text});

        const HistorialOpening opening = openHistorial(stores, wallet_.address);
        QTRY_VERIFY_WITH_TIMEOUT(opening.load().ended(), kReadTimeout);
        QCOMPARE(opening.load().stage, Stage::Done);
        // Starting at the deployment block shows that nothing of the planted cache was used, not
        // even its last block.
        QCOMPARE(opening.load().firstBlock, build_settings::deploymentBlock());
        QCOMPARE(described(opening.state->rows()), described(expected_));
        // The full reading must have replaced the planted text with a cache that this wallet can
        // read.
        QVERIFY(ours.read());
    }

    void cancellingLeavesNoHalfCache() {
        const HistorialStores stores = storesWithEntries();
        // A short span makes sure the reading needs several ranges, as the setup mined a thousand
        // blocks, so there is a moment between two of them in which to cancel.
        constexpr quint64 kSpan = 100;
        const HistorialOpening opening = openHistorial(
            stores, wallet_.address, {}, HistorialLimits{kSpan, std::chrono::seconds(20)});
        HistorialScreenState& state = *opening.state;
        // Cancels from inside the signal, as soon as the first range is counted. Waiting in the
        // test body instead could let more ranges through before the cancel.
        connect(&state, &HistorialScreenState::changed, &state, [&state] {
            if (state.load() && state.load()->blocksRead > 0) {
                state.cancelar();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(opening.load().ended(), kReadTimeout);
        QCOMPARE(opening.load().stage, Stage::Cancelled);
        // Exactly one range of 100 blocks: nothing more is counted after the cancel. The next
        // check shows that blocks were left to read, so the reading was really cut short.
        QCOMPARE(opening.load().blocksRead, kSpan);
        QVERIFY(*opening.load().lastBlock + 1 - opening.load().firstBlock > kSpan);
        // Time for a write still on its way to arrive; without it the checks below could pass too
        // early.
        QTest::qWait(300);
        // The key must be absent, not just hold an empty list. A cache saved here would make the
        // next opening skip the blocks that were never read.
        QCOMPARE(stores.preferences->stringList(HistorialCache(stores.preferences, wallet_.address,
                                                               build_settings::contractAddress(),
                                                               build_settings::deploymentBlock())
                                                    .key()),
                 std::nullopt);
        QCOMPARE(stores.preferences->listWrites(), 0);
        QVERIFY(!texts::endText(opening.load()).isEmpty());
    }

    // A node that serves at most 100 blocks per eth_getLogs, and one that serves none.
    void aNodeThatRefusesRanges() {
        game::testing::DevnetFaults faults;
        QVERIFY(faults.limitLogRange(100));
        const HistorialStores stores = storesWithEntries();
        const HistorialOpening opening = openHistorial(stores, wallet_.address, faults.url());
        QTRY_VERIFY_WITH_TIMEOUT(opening.load().ended(), kReadTimeout);
        QCOMPARE(opening.load().stage, Stage::Done);
        // Splitting a range must neither lose nor repeat a row at the points where it was cut.
        QCOMPARE(described(opening.state->rows()), described(expected_));
        // Halved until the node answers: no range of more than 100 blocks was answered.
        QVERIFY(opening.count(QStringLiteral("eth_getLogs")) >=
                int(4 * rangesOf(opening.load(), 100)));

        const HistorialStores fresh;
        const HistorialOpening refused = openHistorial(fresh, wallet_.address);
        // The reading has already started, but the event loop has not run since, so no answer has
        // arrived that could lead it to ask for logs before this is in place.
        refused.front->intercept =
            [](const QJsonObject& request) -> std::optional<game::testing::NodeFront::Answer> {
            // The other methods go on to the node, so the reading gets its latest block and fails
            // on the logs alone.
            if (request.value(QLatin1String("method")).toString() != QLatin1String("eth_getLogs")) {
                return std::nullopt;
            }
            return chain::ChainError::rpc(-32005, QStringLiteral("limit exceeded"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(refused.load().ended(), kReadTimeout);
        QCOMPARE(refused.load().stage, Stage::Failed);
        // Tells a node that refuses log searches from other failures, so that the end text can say
        // so.
        QVERIFY(refused.load().logsRefused);
        QVERIFY(texts::endText(refused.load()).contains(QStringLiteral("no permite buscar")));
        QCOMPARE(fresh.preferences->listWrites(), 0);
    }

    // From the nest screen's button to the history read from the chain.
    void theNestScreenOpensIt() {
        const HistorialStores stores = storesWithEntries();
        // A reference into the store itself: the nest screen, given the same store below, finds
        // this wallet and the confirmed entries together.
        auto& record = stores.secureStore->values();
        record[QStringLiteral("mnemonic")] = QStringLiteral("abandon abandon abandon abandon "
                                                            "abandon abandon abandon abandon "
                                                            "abandon abandon abandon about");
        record[QStringLiteral("privateKey")] = wallet_.privateKey;
        record[QStringLiteral("publicAddress")] = wallet_.address;
        record[QStringLiteral("userId")] = wallet_.userId;
        record[QStringLiteral("userIdSignature")] = wallet_.userIdSignature;
        nido::NidoDependencies dependencies = nido::NidoDependencies::forApp();
        dependencies.secureStore = stores.secureStore;
        dependencies.preferences = stores.preferences;
        ui::NavigationStack stack;
        stack.resize(450, 750);
        stack.push(new nido::NidoScreen(dependencies, nullptr));
        stack.show();
        auto* button = stack.top()->findChild<QPushButton*>(QStringLiteral("historialButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("📜 Mi historial"));
        // The button is not enabled at once, and a click on a disabled button does nothing.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);

        button->click();
        auto* screen = qobject_cast<HistorialScreen*>(stack.top());
        QVERIFY(screen);
        // load() may still be null just after the click, so it is tested before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(screen->state().load() && screen->state().load()->ended(),
                                 kReadTimeout);
        QCOMPARE(screen->state().load()->stage, Stage::Done);
        // The rows are built over several turns of the event loop, so their number is waited for
        // even though the reading is done.
        QTRY_COMPARE(screen->findChildren<HistorialRowView*>().size(), expected_.size());
        // The devnet build has no explorer: no row links anywhere.
        QVERIFY(screen->findChildren<ui::ExplorerLink*>().isEmpty());
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("historialTotales"))->text(),
                 texts::totalsText(screen->state().totals()));
        saveShot(stack, QStringLiteral("historial.png"));
        QVERIFY(HistorialCache(stores.preferences, wallet_.address,
                               build_settings::contractAddress(), build_settings::deploymentBlock())
                    .read());
    }

private:
    // Asks the contract each time and blocks until it answers, so the expected amounts follow the
    // deployed prices.
    Wei price(int nido) { return runTask(contract_.precioNido(*client_, nido)); }

    // The wallet enters the basket of nest 1 and simulated players fill it; the oracle stand-in
    // picks the wallet, or the next player, who refuses every payment.
    void playGame(int canasta, bool gana) {
        // A basket left full by an earlier run would have no room for the wallet, so its pending
        // draw is delivered first.
        runTask(incubadora::testing::settleBasket(*client_, kNido, canasta));
        const QString hash = runTask(canastas::testing::payEntry(*client_, wallet_, kNido));
        const chain::Receipt entered =
            runTask(canastas::testing::enterBasket(*client_, wallet_, kNido, canasta, hash));
        // Read before the basket fills and is drawn, while the wallet is still a player in it.
        const qint64 numero =
            runTask(contract_.numeroDeJugador(*client_, wallet_.address, kNido, canasta))
                .convert_to<qint64>();
        QVERIFY(incubadora::testing::fillBasket(kNido, canasta, 10));
        const QStringList players =
            runTask(incubadora::testing::basketPlayers(*client_, kNido, canasta));
        // basketPlayers gives lower case, so the wallet's address must be lowered too or it would
        // not be found.
        const qsizetype own = players.indexOf(wallet_.address.toLower());
        QVERIFY(own >= 0);
        // The modulo wraps around the end of the list: with ten players, a wallet at index 9 makes
        // index 0 the winner, and one at index 3 makes it index 4.
        const qsizetype winner = gana ? own : (own + 1) % players.size();
        if (!gana) {
            // Must come before the draw, because the prize is sent when the draw is delivered and
            // the refusal has to be in force by then.
            QVERIFY(incubadora::testing::rejectPayments(players.at(winner)));
        }
        // The winner's index is sent as the random word, so the test decides who wins. The block
        // returned is where the prize or the refund is expected.
        const quint64 drawBlock =
            runTask(incubadora::testing::deliverDraw(*client_, kNido, canasta, int(winner)));
        entries_.append(game::EnteredBasket{
            kNido, canasta, numero, *entered.blockNumber, entered.transactionHash,
            build_settings::contractAddress().toLower(), QDateTime::currentMSecsSinceEpoch()});
        expected_.append(
            expectedRow(Kind::Entrada, kNido, canasta, 0, numero, *entered.blockNumber));
        // The prize: 90 % of ten entries.
        expected_.append(
            gana ? expectedRow(Kind::Premio, kNido, canasta, price(kNido) * 9, numero, drawBlock)
                 : expectedRow(Kind::Reembolso, kNido, canasta, price(kNido), 0, drawBlock));
    }

    // Stores holding the wallet's confirmed entries, as the basket screen keeps them.
    HistorialStores storesWithEntries() const {
        // Only the secure store is filled; the preferences start empty, so the first opening on
        // these stores finds no cache.
        HistorialStores stores;
        game::PaymentBook book(stores.secureStore, [] { return qint64(0); });
        for (const game::EnteredBasket& entry : entries_) {
            runTask(book.keepEntry(entry));
        }
        return stores;
    }

    canastas::testing::EntryWallet wallet_;
    std::shared_ptr<chain::ChainClient> client_;
    // Initialized in place, so price() and playGame() can use it from the start of initTestCase.
    game::GameContract contract_{app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                                 build_settings::contractAddress()};
    QList<game::EnteredBasket> entries_;
    QList<HistorialRow> expected_;
};

QTEST_MAIN(HistorialDevnetTest)
#include "historial_devnet_test.moc"
