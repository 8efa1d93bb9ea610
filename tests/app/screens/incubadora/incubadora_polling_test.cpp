// Participant polling on a fake node: the visible countdown between reads and the retry rule of
// every read.
#include "incubadora_harness.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

class IncubadoraPollingTest : public QObject {
    Q_OBJECT

private slots:
    void countdownStopsAtZeroAndRestartsAtEachPoll() {
        IncubadoraHarness h;
        // The countdown's 30 ticks take a small part of the poll period, even on a busy machine.
        h.dependencies.timings.tick = 1ms;
        h.dependencies.timings.pollPeriod = 1500ms;
        h.node->participantes = {3, 4, 10};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->sorteoIniciado(), 10000);

        const QList<Snapshot>& s = h.snapshots;
        const qsizetype second =
            h.firstWhere([](const Snapshot& x) { return x.participantes == 4; });
        const qsizetype full =
            h.firstWhere([](const Snapshot& x) { return x.participantes == 10; });
        QVERIFY(second > 0 && full > second);
        // From 30 down to 0 without going below, then 30 again when the next poll goes out.
        QList<int> shown;
        for (qsizetype i = 0; i < second; ++i) {
            if (s.at(i).pollingActivo &&
                (shown.isEmpty() || shown.last() != s.at(i).segundosProximaActualizacion)) {
                shown.append(s.at(i).segundosProximaActualizacion);
            }
        }
        QList<int> expected;
        for (int value = 30; value >= 0; --value) {
            expected.append(value);
        }
        expected.append(30);
        QCOMPARE(shown.mid(0, expected.size()), expected);
        for (const Snapshot& snapshot : s) {
            QVERIFY(snapshot.segundosProximaActualizacion >= 0);
        }
        // A full basket stops the polling and hides the countdown for good.
        QCOMPARE(s.at(full).segundosProximaActualizacion, 0);
        QVERIFY(!s.at(full).pollingActivo);
        QTest::qWait(1600);
        QCOMPARE(h.node->participantReads, 3);
        for (qsizetype i = full; i < s.size(); ++i) {
            QVERIFY(!s.at(i).pollingActivo);
            QCOMPARE(s.at(i).segundosProximaActualizacion, 0);
        }
    }

    // A slow node keeps a poll's read past its period: the ticks that come meanwhile are
    // skipped, the countdown says the read is on its way, and the next read goes out as soon as
    // the late one ends, with the countdown back at 30.
    void aLateReadIsFollowedAtOnceByTheSkippedOne() {
        IncubadoraHarness h;
        h.dependencies.timings.tick = 1ms;
        h.dependencies.timings.pollPeriod = 20ms;
        h.node->participantes = {3, 4, 6};
        FakeDrawNode& node = *h.node;
        node.hold = [&node](const QJsonObject& request) {
            return request.value(QLatin1String("method")) == QLatin1String("eth_call") &&
                   node.participantReads == 1;
        };
        h.start();
        QTRY_COMPARE_WITH_TIMEOUT(node.holding, 1, 10000);
        QTRY_COMPARE(h.state->segundosProximaActualizacion(), 0);
        QTest::qWait(15 * h.dependencies.timings.pollPeriod.count());
        QCOMPARE(node.holding, 1);
        QVERIFY(h.state->pollingActivo());
        QVERIFY(h.state->consultandoParticipantes());

        const qsizetype before = h.snapshots.size();
        node.release();
        // Posted events only, no timers: no tick can bring the next read.
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(node.participantReads, 3);
        QCOMPARE(h.state->participantes(), BigInt(6));
        QCOMPARE(h.state->segundosProximaActualizacion(), 30);
        // The late read's 4 was shown on the way.
        bool sawFour = false;
        for (qsizetype i = before; i < h.snapshots.size(); ++i) {
            sawFour = sawFour || h.snapshots.at(i).participantes == 4;
        }
        QVERIFY(sawFour);
    }

    void eachReadIsTriedTwiceTwoSecondsApart() {
        IncubadoraHarness h;
        h.dependencies.timings.pollPeriod = 50ms;
        // First read: a failure, then 3. First poll: two failures, swallowed. Then 4, then 10.
        h.node->participantes = {std::nullopt, 3, std::nullopt, std::nullopt, 4, 10};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->sorteoIniciado(), 10000);

        QCOMPARE(h.node->participantReads, 6);
        QCOMPARE(*h.pauses, (QList<std::chrono::milliseconds>{2s, 2s}));
        QList<BigInt> shown;
        for (const Snapshot& snapshot : h.snapshots) {
            if (shown.isEmpty() || shown.last() != snapshot.participantes) {
                shown.append(snapshot.participantes);
            }
        }
        QCOMPARE(shown, (QList<BigInt>{0, 3, 4, 10}));
    }

    void aReadThatFailsTwiceLeavesTheScreenWaiting() {
        IncubadoraHarness h;
        h.dependencies.timings.pollPeriod = 20ms;
        h.node->participantes = {std::nullopt};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.node->participantReads >= 6, 10000);
        // Every poll tries again; nothing of the draw starts and no message appears.
        QCOMPARE(h.state->participantes(), BigInt(0));
        QVERIFY(h.state->pollingActivo());
        QVERIFY(!h.state->sorteoIniciado());
        QVERIFY(!h.pauses->isEmpty());
        for (const std::chrono::milliseconds pause : *h.pauses) {
            QCOMPARE(pause, 2s);
        }
    }

    void aContractThatCannotBeBuiltStopsTheStart() {
        IncubadoraHarness h;
        h.args.contractAddress = QStringLiteral("0x12");
        h.start();
        QTest::qWait(50);
        // No read, no polling, no subscription: the first view stays.
        QVERIFY(h.node->methods.isEmpty());
        QVERIFY(!h.state->pollingActivo());
        QCOMPARE(h.state->segundosProximaActualizacion(), 30);
        QCOMPARE(h.state->miNumero(), qint64(42));
    }
};

QTEST_GUILESS_MAIN(IncubadoraPollingTest)
#include "incubadora_polling_test.moc"
