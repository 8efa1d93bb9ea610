// The settlement of basket entries left pending, on a scripted node: each answer of the chain
// and what becomes of the journal record and of the draw offered to the nest screen.
#include "app/assets/app_assets.h"
#include "app/game/entry_settlement.h"
#include "cascalux/build_settings.h"
#include "platform/chain/chain_client.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"
#include "scripted_transport.h"

#include <QJsonArray>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::game;
using chain::testing::errorReply;
using chain::testing::resultReply;
using chain::testing::ScriptedTransport;
using Outcome = EntrySettlement::Outcome;

Q_DECLARE_METATYPE(cascalux::game::EntrySettlement::Outcome)

namespace {

// In lower case because a test looks for these digits in encoded call data, and that search minds
// the case.
const QString kPlayer = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
const QString kOtherContract = QStringLiteral("0x5fbdb2315678afecb367f032d93f642f64180aa3");
// A hash is 0x and 64 hex digits; repeating one digit keeps the hashes of a test easy to tell
// apart.
const QString kTransaction = QStringLiteral("0x") + QString(64, u'e');
const QString kOtherTransaction = QStringLiteral("0x") + QString(64, u'f');
constexpr quint64 kBlock = 900;
constexpr qint64 kNumero = 42;

// None is an answer, a null receipt, as a node gives for a transaction not yet in a block. Fails
// is a request that brought no answer at all.
enum class Receipt { None, Successful, Reverted, Fails };

// Written as a node sends it, with numbers as hex strings: block 900 goes out as 0x384. The logs
// are empty, so the player number of a draw cannot come from the receipt and has to be read by a
// call.
QJsonObject receiptOf(const QString& hash, bool status) {
    return {{QStringLiteral("transactionHash"), hash},
            {QStringLiteral("status"), status ? QStringLiteral("0x1") : QStringLiteral("0x0")},
            {QStringLiteral("blockNumber"), chain::toQuantity(kBlock)},
            {QStringLiteral("logs"), QJsonArray()}};
}

// One 32-byte word of ABI output, padded on the left with zeros: 42 becomes 0x, 62 zeros and 2a.
QString word(qint64 value) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 64, 16, QLatin1Char('0'));
}

// A node that answers the receipt of each transaction as told, and the player number.
struct Node {
    ScriptedTransport::Answer answer(const QJsonObject& request) {
        const QString method = request.value(QLatin1String("method")).toString();
        const QJsonArray params = request.value(QLatin1String("params")).toArray();
        if (method == QLatin1String("eth_getTransactionReceipt")) {
            const QString hash = params.at(0).toString();
            // A hash nobody set counts as None, so a test only lists the transactions that have a
            // receipt or fail.
            switch (receipts.value(hash, Receipt::None)) {
            case Receipt::None:
                return resultReply(request, QJsonValue::Null);
            case Receipt::Successful:
                return resultReply(request, receiptOf(hash, true));
            case Receipt::Reverted:
                return resultReply(request, receiptOf(hash, false));
            case Receipt::Fails:
                return chain::ChainError::tooManyRequests();
            }
        }
        if (method == QLatin1String("eth_call")) {
            // Noted before the failure is decided, so a read that fails is recorded too. The call
            // data is kept whole for a test to check whose number was asked for.
            numeroReads.append(params.at(0).toObject().value(QLatin1String("data")).toString());
            if (numeroFails) {
                return chain::ChainError::connectionClosed(false);
            }
            return resultReply(request, word(kNumero));
        }
        return errorReply(request, -32601, QStringLiteral("the method does not exist"));
    }

    QMap<QString, Receipt> receipts;
    bool numeroFails = false;
    QStringList numeroReads;
};

struct Fixture {
    Fixture() {
        // The script holds a pointer to this fixture and looks up the node at each request, so a
        // test may change the node after the client exists. A fixture must therefore stay where it
        // was made: a copy would share the transport but be answered from the first one's node.
        transport->setScript([this](const QJsonObject& request) { return node.answer(request); });
    }

    // The 2 and 5 come back as the first two values of the draw expected once the entry is
    // settled.
    PendingEntry entry(const QString& transaction, const QString& contract) const {
        return PendingEntry{2,           5,        QStringLiteral("0x") + QString(64, u'a'),
                            transaction, contract, 1765000000000};
    }
    // waitFor runs an event loop until the coroutine is done, which lets the tests stay plain
    // functions.
    void record(const PendingEntry& pending) { QCoro::waitFor(book->recordEntry(pending)); }
    QList<PendingEntry> pending() const { return QCoro::waitFor(book->pendingEntries()); }

    // Each call builds a new settlement on the same book and preferences, so anything carried from
    // one run to the next has to come from those stores.
    QList<EntrySettlement::Settled> settle() {
        const EntrySettlement settlement(client, gameContract, book, DrawRecord(preferences),
                                         kPlayer);
        return QCoro::waitFor(settlement.settleAll());
    }

    // The address is the one the build is set up with; tests ask the contract for it instead of
    // writing it out, so they hold for any build.
    GameContract gameContract{app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                              build_settings::contractAddress()};
    Node node;
    // Members are initialised in the order declared: the transport has to stand above the client,
    // and the store above the book, since each is passed to the other.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<chain::ChainClient> client = std::make_shared<chain::ChainClient>(transport);
    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
    // The clock is fixed, so no outcome depends on when the test runs.
    std::shared_ptr<PaymentBook> book =
        std::make_shared<PaymentBook>(store, [] { return qint64(1765000000000); });
};

} // namespace

class EntrySettlementTest : public QObject {
    Q_OBJECT

private slots:
    void eachAnswerOfTheChain_data() {
        QTest::addColumn<Receipt>("receipt");
        QTest::addColumn<bool>("numeroFails");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("successful receipt offers the draw")
            << Receipt::Successful << false << Outcome::Offered;
        QTest::newRow("reverted receipt drops the record")
            << Receipt::Reverted << false << Outcome::Reverted;
        // This row and the next differ in what the node says but not in the outcome: without a
        // receipt nothing is known of the entry, so its record must not be lost.
        QTest::newRow("no receipt yet keeps the record") << Receipt::None << false << Outcome::Kept;
        QTest::newRow("a failed receipt request keeps the record")
            << Receipt::Fails << false << Outcome::Kept;
        // The entry went through, but a draw cannot be written without the player number. Dropping
        // the record here would leave neither record nor draw.
        QTest::newRow("a failed number read keeps the record")
            << Receipt::Successful << true << Outcome::Kept;
    }

    void eachAnswerOfTheChain() {
        QFETCH(Receipt, receipt);
        QFETCH(bool, numeroFails);
        QFETCH(Outcome, outcome);
        Fixture f;
        const PendingEntry pending = f.entry(kTransaction, f.gameContract.address());
        f.record(pending);
        f.node.receipts.insert(kTransaction, receipt);
        f.node.numeroFails = numeroFails;

        const QList<EntrySettlement::Settled> settled = f.settle();
        QCOMPARE(settled.size(), 1);
        QCOMPARE(settled.first().entry, pending);
        QCOMPARE(settled.first().outcome, outcome);

        // Read through a new DrawRecord on the same preferences, so this checks what was stored
        // and not what a settlement object remembers.
        const QList<DrawInProgress> draws =
            DrawRecord(f.preferences).draws(f.gameContract.address());
        if (outcome == Outcome::Offered) {
            // The 2 and 5 come from the entry, 42 from the eth_call and 900 from the receipt.
            QCOMPARE(draws, (QList<DrawInProgress>{
                                {2, 5, kNumero, kBlock, f.gameContract.address(), kPlayer}}));
            // The number read is the player's own.
            QVERIFY(f.node.numeroReads.first().contains(kPlayer.mid(2)));
        } else {
            QVERIFY(draws.isEmpty());
        }
        // Both definite answers, successful and reverted, clear the journal; only Kept leaves the
        // record in it.
        QCOMPARE(f.pending().isEmpty(), outcome != Outcome::Kept);
        // Every request has its time limit.
        for (const chain::TimeLimit& limit : f.transport->limits) {
            QCOMPARE(limit, chain::TimeLimit(EntrySettlement::kRequestLimit));
        }
    }

    // Each record is settled on its own; a record of another contract is not this build's to
    // settle and stays as it is.
    void recordsAreSettledOneByOne() {
        Fixture f;
        const PendingEntry ours = f.entry(kTransaction, f.gameContract.address());
        const PendingEntry late = f.entry(kOtherTransaction, f.gameContract.address());
        const PendingEntry elsewhere =
            f.entry(QStringLiteral("0x") + QString(64, u'd'), kOtherContract);
        // Recorded first on purpose: passing over it must not stop the two records behind it from
        // being settled.
        f.record(elsewhere);
        f.record(ours);
        f.record(late);
        f.node.receipts.insert(kTransaction, Receipt::Successful);

        const QList<EntrySettlement::Settled> settled = f.settle();
        QCOMPARE(settled.size(), 2);
        QCOMPARE(settled.at(0).entry, ours);
        QCOMPARE(settled.at(0).outcome, Outcome::Offered);
        // No receipt was set for this transaction, so the node answers null and the record is
        // kept, although the one before it was settled.
        QCOMPARE(settled.at(1).entry, late);
        QCOMPARE(settled.at(1).outcome, Outcome::Kept);
        QCOMPARE(f.pending(), (QList<PendingEntry>{elsewhere, late}));
        // Two and not three: the chain is not even asked about the record of the other contract.
        QCOMPARE(f.transport->methods().count("eth_getTransactionReceipt"), 2);
    }

    void anUnreadableJournalSettlesNothing() {
        Fixture f;
        f.record(f.entry(kTransaction, f.gameContract.address()));
        // Set after the record is in, so the journal does hold an entry and the empty result comes
        // from the failed read.
        f.store->failReadOf(PaymentBook::kPendingEntriesKey);
        QVERIFY(f.settle().isEmpty());
        QVERIFY(f.transport->requests.isEmpty());
    }

    // A record whose draw could not be kept is not dropped: it is settled again next time.
    void aFailedDropLeavesTheRecordForNextTime() {
        Fixture f;
        const PendingEntry pending = f.entry(kTransaction, f.gameContract.address());
        f.record(pending);
        f.node.receipts.insert(kTransaction, Receipt::Reverted);
        // Set only now because recording the entry writes the same key.
        f.store->failWriteOf(PaymentBook::kPendingEntriesKey);
        const QList<EntrySettlement::Settled> settled = f.settle();
        // The chain says reverted, but the outcome tells what became of the record, and that is
        // still in the journal.
        QCOMPARE(settled.first().outcome, Outcome::Kept);
        QCOMPARE(f.pending(), QList<PendingEntry>{pending});
    }
};

// The application object made here is also what the event loops of QCoro::waitFor run under.
QTEST_GUILESS_MAIN(EntrySettlementTest)
#include "entry_settlement_test.moc"
