// The end of the incubator at any point of the draw: it stops its timers, lets its chain
// client go (which removes the node's log filter), and nothing of it runs afterwards: no change,
// no navigation (run under AddressSanitizer too).
#include "held_transport.h"
#include "incubadora_harness.h"

#include <QPointer>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

// When the screen goes in a row of the table.
enum class Stage { Phase, WinnerView, PayoutQuery };
Q_DECLARE_METATYPE(Stage)

class IncubadoraLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void closingDuringTheFirstReadRunsNothingOfIt() {
        IncubadoraHarness h;
        QPointer<game::testing::HeldTransport> transport;
        h.dependencies.chainFactory = game::testing::holdingChainFactory(transport);
        h.start();
        QTRY_VERIFY(transport && transport->waiting() == 1);
        const qsizetype changes = h.snapshots.size();
        h.state.reset();
        QTest::qWait(50);
        QCOMPARE(h.snapshots.size(), changes);
        QCOMPARE(h.view.salidas, 0);
        QVERIFY(!transport);
    }

    void closingStopsEverything_data() {
        QTest::addColumn<Stage>("stage");
        QTest::newRow("during a phase") << Stage::Phase;
        QTest::newRow("during the exit countdown") << Stage::WinnerView;
        QTest::newRow("while the payouts are read") << Stage::PayoutQuery;
    }

    void closingStopsEverything() {
        QFETCH(Stage, stage);
        IncubadoraHarness h;
        h.node->participantes = {10};
        const QString winner = QStringLiteral("0x00000000000000000000000000000000000000c3");
        const QString pagoFallido = h.node->contract().pagoFallidoTopic();
        if (stage == Stage::PayoutQuery) {
            h.node->hold = [pagoFallido](const QJsonObject& request) {
                return filterTopic0(request) == pagoFallido;
            };
        }
        int changes = 0;
        h.start();
        connect(h.state.get(), &IncubadoraState::changed, this, [&changes] { ++changes; });
        // The winner filter is installed and polled; then the searches find the winner (and the
        // filter goes).
        QTRY_VERIFY_WITH_TIMEOUT(h.node->filterPolls > 0, 10000);
        h.node->logs = {h.node->ganadorLog(3, 8, winner, 17, 60)};
        switch (stage) {
        case Stage::Phase:
            QTRY_VERIFY_WITH_TIMEOUT(h.state->faseEnviandoHuevos(), 10000);
            break;
        case Stage::WinnerView:
            QTRY_VERIFY_WITH_TIMEOUT(h.state->limpiando(), 10000);
            break;
        case Stage::PayoutQuery:
            QTRY_COMPARE_WITH_TIMEOUT(h.node->holding, 1, 10000);
            break;
        }
        const int changesBefore = changes;
        const int filterPolls = h.node->filterPolls;
        h.state.reset();
        QTest::qWait(100);
        QCOMPARE(changes, changesBefore);
        QCOMPARE(h.view.salidas, 0);
        // The client removed its filter, then closed: what it held failed, nothing more was asked.
        QVERIFY(h.node->methods.contains(QStringLiteral("eth_uninstallFilter")));
        QVERIFY(h.node->closed);
        QCOMPARE(h.node->holding, 0);
        QCOMPARE(h.node->filterPolls, filterPolls);
    }
};

QTEST_GUILESS_MAIN(IncubadoraLifetimeTest)
#include "incubadora_lifetime_test.moc"
