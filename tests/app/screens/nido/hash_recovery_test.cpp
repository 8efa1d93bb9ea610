// The search for the wallet's payment hashes on a scripted node: the walk over the block ranges,
// which logs count, what goes back into the lists, cancel, failures and the end of its owner.
#include "app/assets/app_assets.h"
#include "app/game/payment_book.h"
#include "app/screens/nido/hash_recovery.h"
#include "fake_node.h"
#include "nido_harness.h"
#include "slow_secure_store.h"

#include <QJsonArray>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace std::chrono_literals;
using Stage = HashRecoveryStatus::Stage;
using Range = std::pair<quint64, quint64>;

// Lets a test row carry a list of block ranges, which addColumn and QFETCH pass through the
// meta-type system. The Range alias keeps the pair's comma out of the macro argument.
Q_DECLARE_METATYPE(QList<Range>)

namespace {

const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
const QString kWallet = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
const QString kStranger = QStringLiteral("0x00000000000000000000000000000000000000aa");

// Repeats one hex digit 64 times, the length of a 32-byte hash. hash('c') and hash('C') are the
// same bytes in different case, which one test relies on.
QString hash(char digit) {
    return QStringLiteral("0x") + QString(64, QLatin1Char(digit));
}

// Left-pads to a 32-byte word, so "3" becomes 63 zeros and a 3, and a 40-digit address gets 24
// zeros. The input must come without 0x and have at most 64 digits.
QString word(const QString& hex) {
    return QStringLiteral("0x") + QString(64 - hex.size(), QLatin1Char('0')) + hex;
}

// Hex without leading zeros, as JSON-RPC writes numbers: 8000 gives 0x1f40 and 0 gives 0x0.
QString quantity(quint64 number) {
    return QStringLiteral("0x") + QString::number(number, 16);
}

// The search and the scripted logs both use this contract, so the event topic in the logs comes
// from the same ABI that the search reads.
game::GameContract gameContract() {
    return game::GameContract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                              kContract);
}

// A HashGenerado log as a node reports it.
QJsonObject hashGenerado(quint64 block, int nido, const QString& paymentHash,
                         const QString& payer = kWallet, const QString& contract = kContract) {
    // Payer and nest are indexed and so travel as padded topics; the payment hash is the data. The
    // transaction hash joins the block in hex and the nest number: block 8000 in nest 1 ends in
    // 1f401.
    return {{"address", contract},
            {"topics", QJsonArray{gameContract().hashGeneradoTopic(), word(payer.mid(2)),
                                  word(QString::number(nido, 16))}},
            {"data", paymentHash},
            {"blockNumber", quantity(block)},
            {"transactionHash", word(QString::number(block, 16) + QString::number(nido))},
            {"logIndex", "0x0"}};
}

// A search on a fake node and an in-memory book.
struct Search {
    explicit Search(quint64 deploymentBlock = 0, HashRecoveryLimits limits = {}) {
        recovery = std::make_unique<HashRecovery>(node.client(), gameContract(), book, kWallet,
                                                  deploymentBlock, limits);
    }

    // Spins the event loop until the search ends, for at most 5 seconds. After a timeout it only
    // warns and returns the status as it stands, so the caller's stage comparison is what fails.
    // The reference must not be used once recovery is reset.
    const HashRecoveryStatus& run() {
        recovery->start();
        if (!QTest::qWaitFor([this] { return recovery->status().ended(); }, 5000)) {
            qWarning("the search did not end");
        }
        return recovery->status();
    }

    game::testing::FakeNode node;
    std::shared_ptr<nido::testing::SlowSecureStore> store =
        std::make_shared<nido::testing::SlowSecureStore>();
    // The clock is a constant, so nothing here depends on the time of the run. The store stays
    // reachable beside the book, so a test can compare what was written with what is in memory.
    std::shared_ptr<game::PaymentBook> book =
        std::make_shared<game::PaymentBook>(store, [] { return qint64(1765000000000); });
    // Declared last so that it is destroyed first, while the node and the book it was given still
    // exist.
    std::unique_ptr<HashRecovery> recovery;
};

} // namespace

class HashRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void walksFromTheNewestRangeDown_data() {
        QTest::addColumn<quint64>("deploymentBlock");
        QTest::addColumn<quint64>("latest");
        QTest::addColumn<quint64>("nodeLimit");
        QTest::addColumn<QList<Range>>("ranges");
        // Blocks 0 to 4999 are exactly the 5000 that one request covers by default. A nodeLimit of
        // 0 means the node refuses no range for its size.
        QTest::newRow("one range")
            << quint64(0) << quint64(4999) << quint64(0) << QList<Range>{{0, 4999}};
        // One block more than a full range: the newest 5000 are asked first and block 0 is left as
        // a range of its own.
        QTest::newRow("two ranges, newest first")
            << quint64(0) << quint64(5000) << quint64(0) << QList<Range>{{1, 5000}, {0, 0}};
        QTest::newRow("from the deployment block") << quint64(100) << quint64(10099) << quint64(0)
                                                   << QList<Range>{{5100, 10099}, {100, 5099}};
        // Halved while refused; the smaller span goes on for the ranges after it.
        QTest::newRow("a node that serves 1000 blocks")
            << quint64(0) << quint64(2999) << quint64(1000)
            << QList<Range>{{0, 2999},    {1500, 2999}, {2250, 2999},
                            {1500, 2249}, {750, 1499},  {0, 749}};
        // There is nothing to search, yet the search must still end as Done, with a fraction of
        // 1.0 and the latest block known.
        QTest::newRow("deployed after the latest block")
            << quint64(50) << quint64(40) << quint64(0) << QList<Range>{};
    }

    void walksFromTheNewestRangeDown() {
        QFETCH(quint64, deploymentBlock);
        QFETCH(quint64, latest);
        QFETCH(quint64, nodeLimit);
        QFETCH(QList<Range>, ranges);
        Search search(deploymentBlock);
        search.node.latestBlock = latest;
        search.node.maxLogRange = nodeLimit;

        const HashRecoveryStatus& status = search.run();
        QCOMPARE(status.stage, Stage::Done);
        // The node records refused requests too, so this compares the whole sequence of attempts
        // and not just the ranges that were served.
        QCOMPARE(search.node.logRanges, ranges);
        QCOMPARE(status.fraction(), 1.0);
        QCOMPARE(status.lastBlock, std::optional<quint64>(latest));
        // Skipped for the empty walk, where the unsigned 40 - 50 + 1 would wrap round to a huge
        // number.
        if (!ranges.isEmpty()) {
            QCOMPARE(status.reachedBlock, std::optional<quint64>(deploymentBlock));
            QCOMPARE(status.blocksSearched, latest - deploymentBlock + 1);
        }
    }

    // The node hands out logs it was not asked for: only our contract's HashGenerado with the
    // wallet as payer counts; spent and listed hashes stay out.
    void keepsOnlyTheWalletsUnspentUnlistedHashes() {
        Search search;
        search.node.latestBlock = 9000;
        // Both ranges, 4001 to 9000 and 0 to 4000, now return all seven logs, so the search itself
        // has to check contract, payer and nest.
        search.node.ignoresLogFilter = true;
        search.node.logs = {
            hashGenerado(8000, 1, hash('a')),
            hashGenerado(8001, 1, hash('b')), // spent
            hashGenerado(8002, 2, hash('c')), // already listed
            hashGenerado(100, 3, hash('d')),
            hashGenerado(8003, 1, hash('e'), kStranger),
            hashGenerado(8004, 1, hash('f'), kWallet, kStranger),
            hashGenerado(8005, 4, hash('9')), // no such nest
        };
        search.node.spentHashes = {hash('b')};
        // Listed in upper case while the log carries lower case: the match must ignore case, and
        // the list must keep its own spelling.
        const game::PaymentHashes listed{{2, {hash('C')}}};
        // The book is told below that this list is loaded, so the store gets the same text first
        // and the two agree before the search adds to them.
        QCoro::waitFor(search.store->write(QStringLiteral("paymentHashes"),
                                           game::encodePaymentHashes(listed)));
        search.book->setLoadedHashes(listed);

        const HashRecoveryStatus& status = search.run();
        QCOMPARE(status.stage, Stage::Done);
        // Counts per nest: hash a in nest 1 and hash d in nest 3. The outer parentheses keep the
        // commas from splitting the macro's arguments.
        QCOMPARE(status.recovered, (QMap<int, int>{{1, 1}, {3, 1}}));
        QCOMPARE(search.book->hashes(),
                 (game::PaymentHashes{{1, {hash('a')}}, {2, {hash('C')}}, {3, {hash('d')}}}));
        QVERIFY(search.store->values().value(QStringLiteral("paymentHashes")).contains(hash('d')));
        // The node repeats every log in each range; a hash in the list is not asked about again.
        QCOMPARE(search.node.hashChecks.count(hash('a')), 1);
        QCOMPARE(search.node.hashChecks.count(hash('c')), 0);
        QCOMPARE(status.unchecked, 0);
    }

    void archivedHashesComeBackWhenUnspent() {
        Search search;
        search.node.latestBlock = 20;
        search.node.logs = {hashGenerado(5, 2, hash('a')), hashGenerado(6, 2, hash('b'))};
        search.node.spentHashes = {hash('b')};
        search.book->setLoadedHashes({{2, {hash('a'), hash('b')}}});
        // Archiving empties the nest's list, so the search may not treat an archived hash as
        // already listed. Being unspent is what decides: a returns, b stays out.
        QCoro::waitFor(search.book->archiveHashes(2, {hash('a'), hash('b')}));
        QVERIFY(search.book->hashesOf(2).isEmpty());

        QCOMPARE(search.run().recovered, (QMap<int, int>{{2, 1}}));
        QCOMPARE(search.book->hashesOf(2), QStringList{hash('a')});
    }

    void cancelStopsAtOnceAndKeepsWhatWasFound() {
        Search search(0, HashRecoveryLimits{100, 1s, 1s});
        search.node.latestBlock = 999;
        search.node.logs = {hashGenerado(950, 1, hash('a')), hashGenerado(850, 1, hash('b'))};
        // Runs while the second request, 800 to 899, is being answered. Hash b lies in block 850,
        // so that late answer would bring it in if the search still listened.
        search.node.whileGettingLogs = [&] {
            if (search.node.logRanges.size() == 2) {
                search.recovery->cancel();
            }
        };

        const HashRecoveryStatus& status = search.run();
        QCOMPARE(status.stage, Stage::Cancelled);
        QTest::qWait(20); // the answer in flight changes nothing
        QCOMPARE(search.node.logRanges, (QList<Range>{{900, 999}, {800, 899}}));
        QCOMPARE(status.recovered, (QMap<int, int>{{1, 1}}));
        // Only the finished range 900 to 999 counts as reached; the one cancelled halfway does
        // not.
        QCOMPARE(status.reachedBlock, std::optional<quint64>(900));
        QCOMPARE(search.book->hashesOf(1), QStringList{hash('a')});
        QVERIFY(search.node.hashChecks == QStringList{hash('a')});
    }

    void hashesThatCannotBeCheckedStayOut() {
        Search search;
        search.node.latestBlock = 10;
        search.node.logs = {hashGenerado(3, 1, hash('a')), hashGenerado(4, 3, hash('b'))};
        // Unlike a failing log request, a failing spent check does not end the search. Both hashes
        // count as unchecked and stay out of the lists, since nobody knows whether they are spent.
        search.node.hashCallFailure = chain::ChainError::timeout(3s);

        const HashRecoveryStatus& status = search.run();
        QCOMPARE(status.stage, Stage::Done);
        QCOMPARE(status.unchecked, 2);
        QVERIFY(status.recovered.isEmpty());
        QVERIFY(search.book->hashes().isEmpty());
    }

    void aHashWhoseWriteFailsIsKeptInMemory() {
        Search search;
        search.node.latestBlock = 10;
        search.node.logs = {hashGenerado(3, 1, hash('a'))};
        // The hash must still count as recovered and be offered from memory, while the status and
        // the book both mark it as unsaved.
        search.store->failWriteOf(QStringLiteral("paymentHashes"));

        const HashRecoveryStatus& status = search.run();
        QCOMPARE(status.stage, Stage::Done);
        QCOMPARE(status.recovered, (QMap<int, int>{{1, 1}}));
        QVERIFY(status.unsaved);
        QCOMPARE(search.book->hashesOf(1), QStringList{hash('a')});
        QVERIFY(search.book->isUnsaved(hash('a')));
    }

    void failuresEndTheSearchAndKeepWhatWasFound_data() {
        // Picks the error in the test body: 0 is a socket failure, 1 an RPC refusal.
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("logsRefused");
        QTest::newRow("the connection fails") << 0 << false;
        // The official endpoints refuse eth_getLogs even for one block.
        QTest::newRow("logs refused for every range") << 1 << true;
    }

    void failuresEndTheSearchAndKeepWhatWasFound() {
        QFETCH(int, failure);
        QFETCH(bool, logsRefused);
        Search search(0, HashRecoveryLimits{100, 1s, 1s});
        search.node.latestBlock = 999;
        search.node.logs = {hashGenerado(950, 1, hash('a'))};
        // The first range succeeds and gives hash a. The failure set at the second request stays
        // set, so in the refusal row the smaller ranges tried after it are refused as well, until
        // the search gives up.
        search.node.whileGettingLogs = [&] {
            if (search.node.logRanges.size() == 2) {
                search.node.getLogsFailure =
                    failure == 0 ? chain::ChainError::socket(QStringLiteral("Connection refused"))
                                 : chain::ChainError::rpc(-32005, QStringLiteral("limit exceeded"));
            }
        };

        const HashRecoveryStatus& status = search.run();
        QCOMPARE(status.stage, Stage::Failed);
        QCOMPARE(status.logsRefused, logsRefused);
        QVERIFY(!status.failure.isEmpty());
        // The same for both failures: progress stops at the last range that was served, however
        // many smaller ones were tried after it.
        QCOMPARE(status.reachedBlock, std::optional<quint64>(900));
        QCOMPARE(search.book->hashesOf(1), QStringList{hash('a')});
    }

    // The nest screen's button: one search at a time, its hashes stored with the wallet's.
    void theNestScreenRunsOneSearchAtATime() {
        nido::testing::NidoHarness h;
        h.storeWallet();
        h.chain->latestBlock = 7000;
        h.chain->logs = {hashGenerado(6500, 2, hash('a')), hashGenerado(10, 3, hash('b'))};
        auto& state = h.make();
        // The chain client and the wallet are both in place before the search is started.
        QCoro::waitFor(state.initializeRpcAndClient());
        QCoro::waitFor(state.loadWalletData());

        state.buscarMisHashes();
        QVERIFY(state.buscandoHashes());
        // A second press during the search must be ignored. The single result and the single walk
        // over 7001 blocks, 2001 to 7000 and then 0 to 2000, show that it was.
        state.buscarMisHashes();
        QTRY_VERIFY(!state.buscandoHashes());
        QCOMPARE(h.view.shown, QStringList{QStringLiteral("busqueda")});
        QCOMPARE(h.view.searches.size(), 1);
        QCOMPARE(h.view.searches.first().recovered, (QMap<int, int>{{2, 1}, {3, 1}}));
        QCOMPARE(h.chain->logRanges, (QList<Range>{{2001, 7000}, {0, 2000}}));
        QCOMPARE(h.store->values().value(QStringLiteral("paymentHashes")),
                 QStringLiteral(R"({"2":["%1"],"3":["%2"]})").arg(hash('a'), hash('b')));
    }

    void itsEndStopsTheSearchQuietly() {
        Search search(0, HashRecoveryLimits{100, 1s, 1s});
        search.node.latestBlock = 999;
        search.node.logs = {hashGenerado(950, 1, hash('a'))};
        search.node.whileGettingLogs = [&] {
            // Destroys the search from inside its own second request, so the answer arrives when
            // its owner is gone.
            if (search.node.logRanges.size() == 2) {
                search.recovery.reset();
            }
        };
        // Started directly and not through run(), whose wait and return value go through recovery,
        // which becomes null on the way.
        search.recovery->start();
        QTRY_COMPARE(search.node.logRanges.size(), 2);
        // Gives a leftover continuation time to ask for a third range, which the unchanged count
        // then rules out. Hash a survives because the book is shared and outlives the search.
        QTest::qWait(20);
        QCOMPARE(search.node.logRanges.size(), 2);
        QCOMPARE(search.book->hashesOf(1), QStringList{hash('a')});
    }
};

// Runs on a QCoreApplication: the waits have an event loop, and no display is needed because the
// nest screen's view is a fake.
QTEST_GUILESS_MAIN(HashRecoveryTest)
#include "hash_recovery_test.moc"
