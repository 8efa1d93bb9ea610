// Balance and nest prices on a scripted chain, with the refresh period shortened.
#include "nido_harness.h"

#include <QSignalSpy>
#include <QtTest>

using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;

namespace {

const Wei kOneBnb("1000000000000000000");

} // namespace

// Each test makes its own harness, sets what the scripted chain answers, and then checks both the
// state's values and the chain's record of reads. Checking the record shows that a request was not
// made at all, which the values alone could not tell from a failed one.
class NidoBalanceTest : public QObject {
    Q_OBJECT

private slots:
    void balanceIsReadInBnbAndKeptOnFailure() {
        NidoHarness h;
        h.storeWallet();
        h.chain->balance = kOneBnb;
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        // A client alone has no address to ask about. Loading the wallet is what starts the read,
        // and the single entry in balanceReads below shows that it happened once.
        QVERIFY(!state.balanceBnb());
        QCoro::waitFor(state.loadWalletData());
        QCOMPARE(state.balanceBnb(), std::optional<double>(1.0));
        QCOMPARE(h.chain->balanceReads,
                 QStringList{QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94")});

        // A failed read leaves the last balance standing and shows the player no notice.
        h.chain->failBalance = true;
        QCoro::waitFor(state.fetchBalance());
        QCOMPARE(state.balanceBnb(), std::optional<double>(1.0));
        QVERIFY(h.view.notices.isEmpty());
    }

    void balanceIsNotAskedForWithoutAClientOrAValidAddress_data() {
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<QString>("address");
        QTest::newRow("no client") << false << "0x9858effd232b4033e47d90003d41ec34ecaeda94";
        // The cases differ in one thing each: the first has a valid address but no client, this
        // one is too short, and the next has the right length with a "z" among its hex digits.
        QTest::newRow("short address") << true << "0x9858effd";
        QTest::newRow("not hex") << true << "0xz858effd232b4033e47d90003d41ec34ecaeda94";
    }

    void balanceIsNotAskedForWithoutAClientOrAValidAddress() {
        QFETCH(bool, withClient);
        QFETCH(QString, address);
        NidoHarness h;
        auto& state = h.make();
        if (withClient) {
            QCoro::waitFor(state.initializeRpcAndClient());
        }
        // The address is passed in, so no wallet is needed and the refusal can only come from the
        // client or the address.
        QCoro::waitFor(state.fetchBalance(address));
        QVERIFY(h.chain->balanceReads.isEmpty());
        QVERIFY(!state.balanceBnb());
    }

    void pricesStopAtTheFirstFailedNest_data() {
        QTest::addColumn<int>("failingNido");
        QTest::addColumn<QList<double>>("shown");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("all read") << 0 << QList<double>{0.5, 1.5, 2.5} << QList<int>{1, 2, 3};
        // Nest 1 is read as 0.5, nest 2 fails and keeps its display price 0.02, and nest 3 keeps
        // 0.03 because it is no longer asked. In the row above, 0 is no nest's number, so nothing
        // fails.
        QTest::newRow("nest 2 fails") << 2 << QList<double>{0.5, 0.02, 0.03} << QList<int>{1, 2};
        QTest::newRow("nest 1 fails") << 1 << QList<double>{0.01, 0.02, 0.03} << QList<int>{1};
    }

    void pricesStopAtTheFirstFailedNest() {
        QFETCH(int, failingNido);
        QFETCH(QList<double>, shown);
        QFETCH(QList<int>, asked);
        NidoHarness h;
        h.chain->prices = {{1, kOneBnb / 2}, {2, kOneBnb * 3 / 2}, {3, kOneBnb * 5 / 2}};
        h.chain->failingNido = failingNido;
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        // Polled, so that the test does not rely on the prices being read by the time the
        // initialisation returns.
        QTRY_COMPARE(h.chain->priceReads, asked);
        QCOMPARE(state.preciosVisuales().values(), shown);
    }

    void priceOfANestInWei() {
        NidoHarness h;
        // One wei above 0.02 BNB. A double cannot hold this number and would round it to
        // 20000000000000000, so the comparison at the end fails if the price passes through
        // floating point.
        h.chain->prices = {{2, Wei("20000000000000001")}};
        auto& state = h.make();
        // Without a client the price cannot be had, and the caller is told.
        bool failed = false;
        // A coroutine lambda reaches its captures through the lambda object, so it is kept in a
        // named variable that outlives the wait.
        auto attempt = [&]() -> QCoro::Task<> {
            try {
                co_await state.getPrecioNido(2);
            } catch (const std::exception&) {
                failed = true;
            }
        };
        QCoro::waitFor(attempt());
        QVERIFY(failed);
        QCoro::waitFor(state.initializeRpcAndClient());
        QCOMPARE(QCoro::waitFor(state.getPrecioNido(2)), Wei("20000000000000001"));
    }

    void refreshTicksAfterEachPeriod() {
        NidoHarness h;
        h.storeWallet();
        h.dependencies.balanceRefreshPeriod = 50ms;
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        QCoro::waitFor(state.loadWalletData());
        // Drops the read made when the wallet was loaded, so that only ticks are counted from
        // here.
        h.chain->balanceReads.clear();
        state.startBalanceAutoRefresh();
        // No tick at time zero.
        QCoreApplication::processEvents();
        QCOMPARE(h.chain->balanceReads.size(), 0);
        QTRY_VERIFY(h.chain->balanceReads.size() >= 3);
        QVERIFY(state.balanceRefreshRunning());
    }

    void refreshEndsForGoodWithoutAWalletAtATick() {
        NidoHarness h;
        // No wallet is stored, so the first tick, after 20 ms, finds no address and ends the
        // refresh.
        h.dependencies.balanceRefreshPeriod = 20ms;
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        state.startBalanceAutoRefresh();
        QTRY_VERIFY(!state.balanceRefreshRunning());
        // A wallet made afterwards does not bring it back; the button still reads the balance.
        QCoro::waitFor(state.generateWallet());
        // Five periods of 20 ms: a refresh still alive would have added to the one read made for
        // the new wallet.
        QTest::qWait(100);
        QCOMPARE(h.chain->balanceReads.size(), 1);
        QVERIFY(!state.balanceRefreshRunning());
    }

    void endOfTheScreenStopsTheRefreshAndClosesTheClient() {
        NidoHarness h;
        h.storeWallet();
        h.dependencies.balanceRefreshPeriod = 20ms;
        h.make().start();
        QTRY_VERIFY(h.state->hasChainClient() && !h.state->isLoading());
        // Destroying the state is the end of the screen. The reads are counted after it and again
        // five periods later, so a tick that outlived the state would show.
        h.state.reset();
        QCOMPARE(h.chain->closedClients(), 1);
        const auto reads = h.chain->balanceReads.size();
        QTest::qWait(100);
        QCOMPARE(h.chain->balanceReads.size(), reads);
    }
};

QTEST_GUILESS_MAIN(NidoBalanceTest)
#include "nido_balance_test.moc"
