// An endpoint's mark among those checked with it, the endpoint suggested instead of the one in
// use, and the failed reads that lead to the suggestion.
#include "app/game/endpoint_health.h"
#include "app/game/read_failures.h"
#include "app/game/spend_in_flight.h"
#include "platform/chain/chain_error.h"

#include <QtTest>

using namespace cascalux::game;
using cascalux::chain::ChainError;
using std::chrono::milliseconds;

// Test columns carry their values as QVariant, so the two types of the code under test are made
// known to Qt's meta-type system here, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(EndpointHealth)
Q_DECLARE_METATYPE(HealthMark)

namespace {

// Filled by position. The tables below lean on two of these: 300 ms is the longest round trip
// still marked Sano, and 20 is the number of blocks an endpoint may lag. The rows with 301 ms and
// with blocks 979 and 980 sit right at those edges, so changing a limit means moving them too.
const EndpointHealthLimits kLimits{milliseconds(1000), milliseconds(300), 20, 10};

// An endpoint of chain 56 at block 1000 that answered everything in the round trip given.
EndpointHealth healthy(const QString& url, int latencyMs = 80) {
    // The constructor sets no chain ID, which is what the "no chain ID" row and the "down"
    // endpoints rely on; a sound endpoint needs the fields below filled in.
    EndpointHealth health(url);
    health.chainId = 56;
    health.latestBlock = 1000;
    health.latency = milliseconds(latencyMs);
    health.servesLogs = true;
    health.keepsFilters = true;
    return health;
}

// Starts from a sound endpoint, so whatever mark a row gets is due to its change alone. It is a
// template so that each row can pass its own generic lambda.
template <typename Change> EndpointHealth changed(Change change) {
    EndpointHealth health = healthy(QStringLiteral("https://x.example"));
    change(health);
    return health;
}

std::exception_ptr failureOf(const ChainError& error) {
    return std::make_exception_ptr(error);
}

} // namespace

// Qt Test runs each private slot as a test of its own, after the slot of the same name ending in
// _data, if there is one, has filled its table.
class EndpointHealthTest : public QObject {
    Q_OBJECT

private slots:
    void markSaysWhatIsWrongFirst_data() {
        QTest::addColumn<EndpointHealth>("health");
        QTest::addColumn<HealthMark>("mark");
        QTest::addColumn<QString>("text");
        QTest::newRow("all well") << healthy("https://x.example", 84) << HealthMark::Sano
                                  << "🟢 84 ms";
        QTest::newRow("no chain ID") << EndpointHealth(QStringLiteral("https://x.example"))
                                     << HealthMark::SinRespuesta << "🔴 sin respuesta";
        // Carries two faults: chain 97 where 56 is wanted, and no logs. The chain has to win,
        // since the rest says little about an endpoint of the wrong network.
        QTest::newRow("another chain, whatever else") << changed([](auto& h) {
            h.chainId = 97;
            h.servesLogs = false;
        }) << HealthMark::OtraRed << "⚠️ otra red";
        QTest::newRow("no eth_getLogs before no filters") << changed([](auto& h) {
            h.servesLogs = false;
            h.keepsFilters = false;
        }) << HealthMark::SinGetLogs << "⚠️ sin eth_getLogs";
        QTest::newRow("no filters") << changed([](auto& h) { h.keepsFilters = false; })
                                    << HealthMark::SinFiltros << "⚠️ sin filtros";
        // The highest block is 1000, so 979 is 21 behind and over the limit, while 980 in the next
        // row is exactly 20 behind and still Sano.
        QTest::newRow("more than 20 blocks behind") << changed([](auto& h) { h.latestBlock = 979; })
                                                    << HealthMark::Atrasado << "⚠️ atrasado";
        QTest::newRow("20 blocks behind is not late")
            << changed([](auto& h) { h.latestBlock = 980; }) << HealthMark::Sano << "🟢 80 ms";
        QTest::newRow("slow round trip") << changed([](auto& h) { h.latency = milliseconds(301); })
                                         << HealthMark::Lento << "🟡 lento";
        // The latency is still 80 ms, so Lento comes from the time running out and not from the
        // round trip. The emptied keepsFilters means "not known" and must not be taken for false,
        // which would give SinFiltros.
        QTest::newRow("time ran out after the chain ID") << changed([](auto& h) {
            h.timedOut = true;
            h.keepsFilters.reset();
        }) << HealthMark::Lento << "🟡 lento";
    }

    void markSaysWhatIsWrongFirst() {
        QFETCH(EndpointHealth, health);
        QFETCH(HealthMark, mark);
        QFETCH(QString, text);
        QCOMPARE(healthMark(health, 56, 1000, kLimits), mark);
        // The text is made from the expected mark, not the computed one, so a wrong mark and a
        // wrong text fail separately.
        QCOMPARE(healthMarkText(mark, health), text);
    }

    void highestBlockCountsTheWantedChainOnly() {
        EndpointHealth other = healthy("https://o.example");
        other.chainId = 97;
        other.latestBlock = 9000;
        // If block 9000 of chain 97 counted, every endpoint of chain 56 would look 8000 blocks
        // behind.
        QCOMPARE(highestBlock({healthy("https://a.example"), other}, 56), quint64(1000));
        QCOMPARE(highestBlock({EndpointHealth(QStringLiteral("https://down.example"))}, 56),
                 quint64(0));
    }

    void healthiestIsTheBestMarkThenTheQuickest_data() {
        QTest::addColumn<QList<EndpointHealth>>("checked");
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<QString>("healthiest");
        // At 900 ms this one is Lento, over the 300 ms limit, yet still fit to be suggested. The
        // next one is far quicker at 10 ms but is marked SinGetLogs, which rules it out.
        EndpointHealth slow = healthy("https://slow.example", 900);
        EndpointHealth noLogs = healthy("https://nologs.example", 10);
        noLogs.servesLogs = false;
        QTest::newRow("quickest of the sound")
            << QList{healthy("https://a.example", 200), healthy("https://b.example", 50), slow}
            << "https://in-use.example"
            << "https://b.example";
        // The quickest, at 50 ms, is already in use, so the one at 200 ms is suggested.
        QTest::newRow("never the one in use")
            << QList{healthy("https://a.example", 200), healthy("https://b.example", 50)}
            << "https://b.example"
            << "https://a.example";
        QTest::newRow("a sound one before a quicker faulty one")
            << QList{noLogs, slow} << "https://in-use.example"
            << "https://slow.example";
        // Neither SinGetLogs nor SinRespuesta may be suggested, so nothing is found; the empty
        // string stands for that in the table.
        QTest::newRow("none fit") << QList{noLogs,
                                           EndpointHealth(QStringLiteral("https://down.example"))}
                                  << "https://in-use.example" << QString();
    }

    void healthiestIsTheBestMarkThenTheQuickest() {
        QFETCH(QList<EndpointHealth>, checked);
        QFETCH(QString, inUse);
        QFETCH(QString, healthiest);
        const std::optional<QString> found = healthiestEndpoint(checked, 56, inUse, kLimits);
        QCOMPARE(found.value_or(QString()), healthiest);
    }

    void onlyUnwellFailuresInARowLeadToOneOffer() {
        const QString url = QStringLiteral("https://a.example");
        ReadFailures failures(3);
        failures.failed(url, failureOf(ChainError::timeout(milliseconds(10))));
        failures.failed(url, failureOf(ChainError::tooManyRequests()));
        // A refusal of the call itself says nothing about the endpoint's health.
        failures.failed(url, failureOf(ChainError::rpc(3, QStringLiteral("execution reverted"))));
        // Of these four failures only the timeout and the refusal for too many requests count. The
        // other two neither add to the run nor end it, so it stands at 2, one short of the 3 that
        // make an offer due.
        failures.failed(url, std::make_exception_ptr(std::runtime_error("store locked")));
        QCOMPARE(failures.inARow(url), 2);
        QVERIFY(!failures.offerDue(url));

        failures.succeeded(url);
        QCOMPARE(failures.inARow(url), 0);
        for (int read = 0; read < 3; ++read) {
            failures.failed(url, failureOf(ChainError::socket(QStringLiteral("refused"))));
        }
        QVERIFY(failures.offerDue(url));
        // Runs are kept per URL: three failures of one endpoint say nothing about another.
        QVERIFY(!failures.offerDue(QStringLiteral("https://b.example")));
        // Once offered, the run goes on counting to 4 but no second offer falls due.
        failures.offered(url);
        failures.failed(url, failureOf(ChainError::connectionClosed(false)));
        QCOMPARE(failures.inARow(url), 4);
        QVERIFY(!failures.offerDue(url));
    }

    void nothingCountsOrIsOfferedWhileSpending() {
        const QString url = QStringLiteral("https://a.example");
        ReadFailures failures(2);
        const auto timeout = failureOf(ChainError::timeout(milliseconds(10)));
        failures.failed(url, timeout);
        failures.failed(url, timeout);
        {
            // The object marks a spend for as long as it lives. Two failures have already made an
            // offer due, so the refusal below comes from the spend alone.
            SpendInFlight paying;
            QVERIFY(SpendInFlight::any());
            QVERIFY(!failures.offerDue(url));
            failures.failed(url, timeout);
            QCOMPARE(failures.inARow(url), 2);
            // Moving hands the mark over, so the spend is still in flight; after the block both
            // objects are gone and the mark must be gone with them.
            SpendInFlight moved(std::move(paying));
            QVERIFY(SpendInFlight::any());
        }
        QVERIFY(!SpendInFlight::any());
        // The two failures from before the spend were held, not forgotten, so the offer is due
        // again.
        QVERIFY(failures.offerDue(url));
    }
};

// Runs on a QCoreApplication, with no display needed. The .moc included below is needed because
// the Q_OBJECT class is defined in this source file itself.
QTEST_GUILESS_MAIN(EndpointHealthTest)
#include "endpoint_health_test.moc"
