// The incubator screen on a fake node: what it shows while the basket fills, during the phases
// and at the end, and how it leaves for a new nest screen.
#include "app/screens/incubadora/incubadora_blocks.h"
#include "incubadora_screen_fixture.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// The blocks run top to bottom, and the labels of a block come before its buttons, so first() and
// last() of the result stand for the top and bottom of the list.
QStringList shownLines(const QWidget* screen) {
    return shownList(screen).texts;
}

} // namespace

class IncubadoraScreenTest : public QObject {
    Q_OBJECT

private slots:
    void durations_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("a phase's start") << 60 << "01:00";
        QTest::newRow("its last second") << 1 << "00:01";
        QTest::newRow("nothing left") << 0 << "00:00";
        // 3725 s is 1 h, 2 min and 5 s; the hour is dropped, leaving 02:05.
        QTest::newRow("hours are not shown") << 3725 << "02:05";
    }

    void durations() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatDurationHMS(std::chrono::seconds(seconds)), text);
    }

    // The stored flag means the opposite of what is shown: true hides the overlay and leaves its
    // box marked.
    void storedOverlayChoice_data() {
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing stored") << std::optional<bool>() << true;
        QTest::newRow("shown again asked for") << std::optional(false) << true;
        QTest::newRow("not to be shown again") << std::optional(true) << false;
    }

    void storedOverlayChoice() {
        QFETCH(std::optional<bool>, stored);
        QFETCH(bool, shown);
        IncubadoraHarness h;
        // With nothing stored the key stays absent, which is a case of its own beside false. The
        // write has to come before start(), and the state is compared right after it with no wait.
        if (stored) {
            h.preferences->setBool(QStringLiteral("noMostrarMensajeBienvenida"), *stored);
        }
        h.start();
        QCOMPARE(h.state->mostrarMensaje(), shown);
        QCOMPARE(h.state->noMostrarMarcado(), !shown);
    }

    void aWholeDrawEndsOnANewNestScreen() {
        IncubadoraScreenFixture f;
        IncubadoraHarness& h = f.h;
        h.node->participantes = {5, 10};
        const QString winner = QStringLiteral("0x1234567890abcdef1234567890abcdef12345678");
        // Declared once the basket is full.
        FakeDrawNode& node = *h.node;
        // Runs on the node's requests and puts the log in place during a contract call made while
        // the read count is 1. It assigns the list instead of adding to it, so running twice still
        // leaves one declaration.
        node.onRequest = [&node, winner](const QJsonObject& request) {
            if (request.value(QLatin1String("method")) == QLatin1String("eth_call") &&
                node.participantReads == 1) {
                node.logs = {node.ganadorLog(3, 8, winner, 17, 60)};
            }
        };
        // A QPointer turns null when the screen is destroyed, which is what the end of the test
        // waits for; a plain pointer would dangle.
        const QPointer<Incubadora> screen = &f.open();

        QTRY_VERIFY_WITH_TIMEOUT(shownLines(screen).contains(QStringLiteral("Participantes 5/10")),
                                 10000);
        QVERIFY(shownLines(screen).contains(QStringLiteral("🎯 TU NÚMERO")));
        QVERIFY(shownLines(screen).contains(QStringLiteral("42")));

        QTRY_VERIFY_WITH_TIMEOUT(screen->state().faseEnviandoHuevos(), 10000);
        // The phase starts at 01:00 and may have ticked to 00:59 before the label is read; 0[01]
        // takes both.
        QVERIFY(QRegularExpression(
                    QStringLiteral("^⏱️ Cargando huevos en la incubadora: 0[01]:\\d\\d$"))
                    .match(screen->findChild<QLabel*>(QStringLiteral("tituloFase"))->text())
                    .hasMatch());

        QTRY_VERIFY_WITH_TIMEOUT(screen->state().limpiando(), 10000);
        const QStringList end = shownLines(screen);
        QCOMPARE(end.first(), QStringLiteral("🙏 ¡Gracias por participar!"));
        QVERIFY(end.contains(QStringLiteral("🏆 GANADOR")));
        QVERIFY(end.contains(QStringLiteral("0x1234...5678")));
        QVERIFY(end.contains(QStringLiteral("¡FELICIDADES!")));
        QVERIFY(!end.contains(QStringLiteral("🎯 TU NÚMERO")));
        QVERIFY(QRegularExpression(QStringLiteral("^Saliendo en \\d+ segundos$"))
                    .match(end.last())
                    .hasMatch());

        // Every screen below goes too, the basket screen included.
        QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), 10000);
        // The basket and the incubator made a stack of two; a depth of 1 shows both were replaced.
        QCOMPARE(f.stack->depth(), 1);
        QCOMPARE(f.stack->top()->objectName(), QStringLiteral("nuevoNido"));
    }
};

QTEST_MAIN(IncubadoraScreenTest)
#include "incubadora_screen_test.moc"
