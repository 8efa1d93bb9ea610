// The end of a draw told on the desktop through an injected notifier: only while the window is
// not the active one, in the screen's own words, and never once the player turned it off.
#include "app/ui/desktop_notifications.h"
#include "incubadora_screen_fixture.h"
#include "recording_notifier.h"

#include <QtTest>
#include <algorithm>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

// Lets Qt Test carry the optional as a column of the data table.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

const QString kWinner = QStringLiteral("0x1234567890abcdef1234567890abcdef12345678");
// The title, a line break and the text. 17 is the number in the log from prepare(), and the
// address is kWinner cut to its first six and last four characters.
const QString kGanadorAviso = QStringLiteral("🏆 GANADOR\nEl ganador fue el Nº 17\n0x1234...5678");
// 0.025 BNB is the 25000000000000000 wei of the refund log in prepare(), at 18 decimals.
const QString kReembolsoAviso = QStringLiteral(
    "💸 Recibiste un reembolso\nEl premio no pudo entregarse al ganador porque su billetera "
    "rechazó el pago. El contrato te reembolsó 0.025 BNB por tu entrada.");

// A full basket whose winner comes at once; with a refund, the winner rejected the prize and
// the player got a refund.
void prepare(IncubadoraScreenFixture& f, bool refund) {
    FakeDrawNode& node = *f.h.node;
    f.h.dependencies.timings.tick = 2ms;
    f.h.dependencies.timings.pollPeriod = 10s;
    node.participantes = {10};
    // Queued for the log filter only, so the winner arrives with a filter poll; an eth_getLogs
    // search would not find it.
    node.filterLogs = {node.ganadorLog(3, 8, kWinner, 17, 60)};
    if (refund) {
        // The payout events are served by eth_getLogs instead. The failed payment names the
        // winner, while the refund names kPlayer, the player the harness runs as. Block 60 lies
        // between the entry block, 50, and the node's latest, 100.
        node.logs = {node.drawLog(node.contract().pagoFallidoTopic(), 3, 8, kWinner,
                                  BigInt("30000000000000000"), 60),
                     node.drawLog(node.contract().reembolsadoTopic(), 3, 8, kPlayer,
                                  BigInt("25000000000000000"), 60)};
    }
}

// Works on its own copy, so that two lists can be compared whatever order the notices came in.
QStringList sorted(QStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

class IncubadoraNotificationTest : public QObject {
    Q_OBJECT

private slots:
    // An empty stored value means that the preference is never written, so those rows also pin
    // down the default: notices are on. A refund in the background brings two notices, its own and
    // the winner's.
    void theEndOfTheDrawIsToldOnlyToAPlayerLookingElsewhere_data() {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<bool>("windowActive");
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("winner, window in the background")
            << false << false << std::optional<bool>() << QStringList{kGanadorAviso};
        QTest::newRow("winner, window active")
            << false << true << std::optional<bool>() << QStringList();
        QTest::newRow("winner, turned off")
            << false << false << std::optional<bool>(false) << QStringList();
        QTest::newRow("winner, turned on again")
            << false << false << std::optional<bool>(true) << QStringList{kGanadorAviso};
        QTest::newRow("refund, window in the background")
            << true << false << std::optional<bool>()
            << QStringList{kReembolsoAviso, kGanadorAviso};
        QTest::newRow("refund, window active")
            << true << true << std::optional<bool>() << QStringList();
        QTest::newRow("refund, turned off")
            << true << false << std::optional<bool>(false) << QStringList();
    }

    void theEndOfTheDrawIsToldOnlyToAPlayerLookingElsewhere() {
        QFETCH(bool, refund);
        QFETCH(bool, windowActive);
        QFETCH(std::optional<bool>, stored);
        QFETCH(QStringList, sent);
        IncubadoraScreenFixture f;
        prepare(f, refund);
        auto notifier = std::make_shared<RecordingNotifier>();
        f.h.dependencies.notifier = notifier;
        if (stored) {
            // Written before the screen opens, so that the choice is in place for the whole draw.
            // The qualified name calls the MemoryPreferences version directly, past any override.
            f.preferences->MemoryPreferences::setBool(ui::kNotificacionesEscritorioKey, *stored);
        }
        QWidget elsewhere; // another program's window
        QWidget* active = windowActive ? static_cast<QWidget*>(&f.window) : &elsewhere;
        active->show();
        active->activateWindow();
        // The window system activates windows in its own time, so the test waits for it and then
        // confirms that the screen's window has the state the row asks for, before any draw runs.
        QVERIFY(QTest::qWaitForWindowActive(active));
        QCOMPARE(f.window.isActiveWindow(), windowActive);

        Incubadora& screen = f.open();
        // Waiting for the payout query matters in the rows without a refund: there hayMensaje() is
        // expected to be false, which proves something only once the payouts have been read.
        QTRY_VERIFY_WITH_TIMEOUT(screen.state().mostrarGanador() &&
                                     screen.state().pagosConsultados() &&
                                     screen.state().pagos().hayMensaje() == refund,
                                 10000);
        // About ten ticks of 2 ms, time for a surplus notice to show up.
        QTest::qWait(20); // nothing more comes afterwards
        QCOMPARE(sorted(notifier->sent), sorted(sent));
    }

    // The view is what speaks to the notifier: a state with no winner yet sends nothing.
    void nothingIsToldWhileTheDrawRuns() {
        IncubadoraScreenFixture f;
        // The basket is full, but the node gets no winner log, neither for the filter nor for the
        // searches.
        f.h.node->participantes = {10};
        f.h.dependencies.timings.tick = 2ms;
        auto notifier = std::make_shared<RecordingNotifier>();
        f.h.dependencies.notifier = notifier;
        // With another window active and no preference stored, a notice would be allowed, so only
        // the absence of a winner explains the silence.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        Incubadora& screen = f.open();
        // The draw's timers have run out by then, so the check covers the phases before the winner
        // is known.
        QTRY_VERIFY_WITH_TIMEOUT(screen.state().temporizadoresFinalizados(), 10000);
        QVERIFY(notifier->sent.isEmpty());
    }
};

// The tests open real widgets, so they need the full application object that QTEST_MAIN creates,
// unlike a test that runs without a GUI.
QTEST_MAIN(IncubadoraNotificationTest)
#include "incubadora_notification_test.moc"
