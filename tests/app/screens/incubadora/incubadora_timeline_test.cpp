// The draw timeline on a fake node with a fast tick: participant reads and polling, the two
// phases, the winner shown only at their end, the wait without limit, the exit countdown.
#include "app/game/draw_record.h"
#include "incubadora_harness.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

// How the winner reaches the screen in a row of the table.
enum class Winner {
    Search,      // declared once the basket is full, the search finds it
    Filter,      // the live filter delivers it while the basket seems to be filling
    AfterPhases, // it shows up only after the phases, three searches into the wait
};
Q_DECLARE_METATYPE(Winner)

namespace {

const QString kWinner = QStringLiteral("0x00000000000000000000000000000000000000c3");

// The values the snapshots show for one field, repeats dropped.
template <typename Field, typename Keep>
QList<qint64> valuesOf(const QList<Snapshot>& snapshots, Field field, Keep keep) {
    QList<qint64> values;
    for (const Snapshot& snapshot : snapshots) {
        if (keep(snapshot) && (values.isEmpty() || values.last() != field(snapshot))) {
            values.append(field(snapshot));
        }
    }
    return values;
}

QList<qint64> countdown(qint64 from) {
    QList<qint64> values;
    for (qint64 value = from; value >= 0; --value) {
        values.append(value);
    }
    return values;
}

} // namespace

class IncubadoraTimelineTest : public QObject {
    Q_OBJECT

private slots:
    void timeline_data() {
        QTest::addColumn<QList<int>>("participantes");
        QTest::addColumn<Winner>("winner");
        QTest::addColumn<bool>("pagoFallido");
        QTest::addColumn<bool>("polls");
        QTest::addColumn<int>("exitStart");

        QTest::newRow("full at the first read")
            << QList<int>{10} << Winner::Search << false << false << 10;
        QTest::newRow("above capacity at the first read")
            << QList<int>{12} << Winner::Search << false << false << 10;
        QTest::newRow("nine, then ten")
            << QList<int>{9, 10} << Winner::Search << false << true << 10;
        QTest::newRow("winner while the basket seems to fill: the phases start")
            << QList<int>{5} << Winner::Filter << false << true << 10;
        QTest::newRow("winner after the phases")
            << QList<int>{10} << Winner::AfterPhases << false << false << 10;
        QTest::newRow("winner's prize not paid")
            << QList<int>{10} << Winner::Search << true << false << 30;
    }

    void timeline() {
        QFETCH(QList<int>, participantes);
        QFETCH(Winner, winner);
        QFETCH(bool, pagoFallido);
        QFETCH(bool, polls);
        QFETCH(int, exitStart);

        IncubadoraHarness h;
        FakeDrawNode& node = *h.node;
        node.participantes.clear();
        for (int count : participantes) {
            node.participantes.append(count);
        }
        const chain::Log declared = node.ganadorLog(3, 8, kWinner, 17, 60);
        const QString ganadorTopic = node.contract().ganadorDeclaradoTopic();
        if (winner == Winner::Filter) {
            node.filterLogs.append(declared);
        }
        if (pagoFallido) {
            node.logs.append(node.drawLog(node.contract().pagoFallidoTopic(), 3, 8, kWinner,
                                          BigInt("270000000000000000"), 60));
        }
        // After the phases, the declaration shows up three searches into the wait.
        qsizetype searchesAtEnd = -1;
        node.onRequest = [&](const QJsonObject& request) {
            const QString method = request.value(QLatin1String("method")).toString();
            if (winner == Winner::Search && method == QLatin1String("eth_call") &&
                node.participantReads == participantes.size() - 1) {
                node.logs.append(declared);
            }
            if (winner != Winner::AfterPhases || !h.state) {
                return;
            }
            if (searchesAtEnd < 0 && h.state->temporizadoresFinalizados()) {
                searchesAtEnd = node.queriesFor(ganadorTopic).size();
            }
            if (searchesAtEnd >= 0 && node.logs.isEmpty() &&
                method == QLatin1String("eth_getLogs") &&
                node.queriesFor(ganadorTopic).size() >= searchesAtEnd + 3) {
                node.logs.append(declared);
            }
        };

        h.start();
        QTRY_COMPARE_WITH_TIMEOUT(h.view.salidas, 1, 10000);
        const qsizetype changesAtExit = h.snapshots.size();
        QTest::qWait(40);
        QCOMPARE(h.view.salidas, 1);
        QCOMPARE(h.snapshots.size(), changesAtExit);

        const QList<Snapshot>& s = h.snapshots;
        // Polling runs only while the basket is not full, and no read follows the full one.
        QCOMPARE(h.firstWhere([](const Snapshot& x) { return x.pollingActivo; }) >= 0, polls);
        QCOMPARE(node.participantReads, participantes.size());

        // Each phase shows 60 down to 1, one tick at a time.
        const auto tiempo = [](const Snapshot& x) {
            return x.tiempoRestante;
        };
        QList<qint64> phase = countdown(60);
        phase.removeLast();
        QCOMPARE(valuesOf(s, tiempo, [](const Snapshot& x) { return x.faseEnviandoHuevos; }),
                 phase);
        QCOMPARE(valuesOf(s, tiempo, [](const Snapshot& x) { return x.faseAbriendoHuevo; }), phase);

        // The winner view comes only after the second phase, and with it the clean-up.
        qsizetype lastPhase = -1;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s.at(i).faseAbriendoHuevo) {
                lastPhase = i;
            }
        }
        const qsizetype shown = h.firstWhere([](const Snapshot& x) { return x.mostrarGanador; });
        QVERIFY(shown > lastPhase);
        QVERIFY(s.at(shown).temporizadoresFinalizados && s.at(shown).limpiando);

        const qsizetype registered =
            h.firstWhere([](const Snapshot& x) { return x.ganadorRecibido; });
        QVERIFY(registered >= 0);
        switch (winner) {
        case Winner::Search:
            QVERIFY(s.at(registered).faseEnviandoHuevos || s.at(registered).faseAbriendoHuevo);
            break;
        case Winner::Filter:
            // The declaration says the basket was full: the phases start with it.
            QVERIFY(s.at(registered).faseEnviandoHuevos);
            QCOMPARE(s.at(registered).tiempoRestante, 60);
            break;
        case Winner::AfterPhases:
            // The screen waited, searching on, and showed the winner as soon as it came.
            QVERIFY(h.firstWhere([](const Snapshot& x) {
                return x.temporizadoresFinalizados && !x.mostrarGanador;
            }) < registered);
            QVERIFY(s.at(registered).mostrarGanador);
            QVERIFY(node.queriesFor(ganadorTopic).size() >= searchesAtEnd + 3);
            break;
        }
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));

        // The exit countdown runs from its start to 0, and the screen leaves after the 0.
        QCOMPARE(valuesOf(
                     s, [](const Snapshot& x) { return x.segundosSalida; },
                     [](const Snapshot& x) { return x.limpiando; }),
                 countdown(exitStart));
        QCOMPARE(s.last().segundosSalida, 0);
        QCOMPARE(s.last().salidas, 0);
    }

    // The draw is kept for the nest screen from the start until its winner is on screen; a
    // screen left before that leaves it kept.
    void theDrawIsKeptUntilItsWinnerIsShown() {
        IncubadoraHarness h;
        h.node->participantes = {10};
        const game::DrawRecord record(h.preferences);
        const game::DrawInProgress kept{3, 8, 42, 50, kContractAddress, kPlayer};

        h.start();
        QCOMPARE(record.draws(kContractAddress), QList<game::DrawInProgress>{kept});
        h.state.reset();
        QCOMPARE(record.draws(kContractAddress), QList<game::DrawInProgress>{kept});

        IncubadoraHarness again;
        again.dependencies.preferences = h.preferences;
        again.node->participantes = {10};
        again.node->filterLogs = {again.node->ganadorLog(3, 8, kWinner, 17, 60)};
        again.start();
        QTRY_VERIFY_WITH_TIMEOUT(again.state->ganadorRecibido(), 10000);
        QCOMPARE(record.draws(kContractAddress).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(again.state->mostrarGanador(), 10000);
        QVERIFY(record.draws(kContractAddress).isEmpty());
    }
};

QTEST_GUILESS_MAIN(IncubadoraTimelineTest)
#include "incubadora_timeline_test.moc"
