// The incubator's view on a fake node: the list in each state of the draw, the poll countdown
// line, the "¡Ya estás participando!" overlay with its stored choice, and the two dialogs.
#include "app/screens/incubadora/incubadora_blocks.h"
#include "app/ui/dialog.h"
#include "app/ui/lottie_view.h"
#include "app/ui/theme.h"
#include "incubadora_screen_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

// Lets a QTest row carry the three cases of the stored choice: nothing stored, stored false and
// stored true. A plain bool would merge the first two, which the overlay rows tell apart after the
// write.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Its first six and last four characters give the short form 0x1234...5678 that the winner rows
// look for.
const QString kWinner = QStringLiteral("0x1234567890abcdef1234567890abcdef12345678");
const QString kEsperando = QStringLiteral("⏳ Esperando evento del ganador...");
const QString kKey = QStringLiteral("noMostrarMensajeBienvenida");

// What the fake node answers in a row. prepare() turns each value into participant reads and logs.
enum class Draw {
    Filling,        // 5 of 10, no winner
    FullNoWinner,   // full at the first read, no winner ever
    FullWithWinner, // full at the first read, the winner delivered at once
    Refund,         // full, a winner who rejected the prize, a refund to the player
};

// The instant at which a row takes its picture of the list; reached() defines each one in terms of
// the state.
enum class Moment { Waiting, FirstPhase, SecondPhase, WaitingForWinner, WinnerView, PayoutPanel };

} // namespace

Q_DECLARE_METATYPE(Draw)
Q_DECLARE_METATYPE(Moment)

namespace {

// Called before f.open(), so that the very first read already meets these answers and timings.
void prepare(IncubadoraScreenFixture& f, Draw draw) {
    FakeDrawNode& node = *f.h.node;
    // One shown second lasts 20 ms, so a phase of 60 takes about 1.2 s and both take about 2.4 s,
    // well inside the 10 s that the tests wait.
    f.h.dependencies.timings.tick = 20ms;
    // Long against the tick: the 30 steps of the poll countdown take about 0.6 s, so no second
    // poll disturbs a row that is still waiting for its moment.
    f.h.dependencies.timings.pollPeriod = 10s;
    switch (draw) {
    case Draw::Filling:
        node.participantes = {5};
        break;
    case Draw::FullNoWinner:
        node.participantes = {10};
        break;
    case Draw::FullWithWinner:
        node.participantes = {10};
        // Delivered by the live filter, so the winner is already known while the phases are still
        // running.
        node.filterLogs = {node.ganadorLog(3, 8, kWinner, 17, 60)};
        break;
    case Draw::Refund:
        node.participantes = {10};
        node.filterLogs = {node.ganadorLog(3, 8, kWinner, 17, 60)};
        // The payout logs are found by search, while the declaration comes through the filter. The
        // refund names kPlayer, and its 25000000000000000 wei are 0.025 BNB at 18 decimals, the
        // amount in the text the refund row expects.
        node.logs = {node.drawLog(node.contract().pagoFallidoTopic(), 3, 8, kWinner,
                                  BigInt("30000000000000000"), 60),
                     node.drawLog(node.contract().reembolsadoTopic(), 3, 8, kPlayer,
                                  BigInt("25000000000000000"), 60)};
        break;
    }
}

// Tells whether the state is at the given moment. The switch has no default, so a compiler that
// checks enum switches can point out a new Moment left without a case.
bool reached(const IncubadoraState& s, Moment moment) {
    switch (moment) {
    case Moment::Waiting:
        // Both halves are needed: the countdown already holds 30 before polling begins, and the
        // row expects the line to read exactly 30s.
        return s.pollingActivo() && s.segundosProximaActualizacion() == 30;
    case Moment::FirstPhase:
        // The exact 60 pins the first step of the phase, because the row expects 01:00 in the
        // text. One tick later the condition is false again, so it has to be checked at every
        // change.
        return s.faseEnviandoHuevos() && s.tiempoRestante() == 60s;
    case Moment::SecondPhase:
        return s.faseAbriendoHuevo() && s.tiempoRestante() == 60s;
    case Moment::WaitingForWinner:
        // Lasts for as long as no declaration arrives, which with Draw::FullNoWinner means until
        // the test ends.
        return s.temporizadoresFinalizados() && !s.mostrarGanador();
    case Moment::WinnerView:
        return s.mostrarGanador() && s.limpiando();
    case Moment::PayoutPanel:
        // The message is required besides the clean-up, so the picture is not taken from a winner
        // view that has no payout panel yet.
        return s.limpiando() && s.pagos().hayMensaje();
    }
    // Reached only by a value outside the enum; it gives every path a return value.
    return false;
}

// A subset check: order, repeats and additional texts do not matter, and an empty expectation
// passes. The missing text is logged with the whole list because QVERIFY alone would report no
// more than a false.
bool containsAll(const QStringList& shown, const QStringList& expected) {
    for (const QString& text : expected) {
        if (!shown.contains(text)) {
            qWarning() << "missing" << text << "in" << shown;
            return false;
        }
    }
    return true;
}

// Searches all levels below the screen and gives null when nothing has that name, which
// pollCountdownLine uses to check that a line is absent.
QWidget* named(const QWidget* screen, const QString& name) {
    return screen->findChild<QWidget*>(name);
}

// Runs the event loop for up to a second until the dialog exists. It returns null on a timeout and
// leaves the check to the caller, since QTRY_VERIFY returns without a value and cannot be used in
// a function that returns a pointer.
ui::Dialog* openDialog(const QWidget& window, const QString& name) {
    if (!QTest::qWaitFor([&] { return window.findChild<ui::Dialog*>(name) != nullptr; }, 1000)) {
        return nullptr;
    }
    return window.findChild<ui::Dialog*>(name);
}

} // namespace

// QTest runs the private slots in the order they are declared, and each one builds its own
// fixture, so they share no screen or preferences. The order still matters for the last one, which
// changes the style of the whole application.
class IncubadoraViewTest : public QObject {
    Q_OBJECT

private slots:
    // The blocks must match exactly and in order, while the texts only have to be among those
    // shown. A row without an animation expects that no player exists at all.
    void theListInEachStateOfTheDraw_data() {
        QTest::addColumn<Draw>("draw");
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("animation");

        // The player's own number, added to the rows in which the miHuevo block is still listed.
        const QStringList card{QStringLiteral("🎯 TU NÚMERO"), QStringLiteral("42")};
        const QStringList winner{QStringLiteral("El ganador fue el Nº 17"),
                                 QStringLiteral("0x1234...5678")};
        QTest::newRow("waiting for participants")
            << Draw::Filling << Moment::Waiting
            << QStringList{"bloqueParticipantes", "miHuevo", "footer"}
            << QStringList{"Participantes 5/10", "Mostrar información importante",
                           "Próxima actualización en 30s"} +
                   card
            << QString();
        QTest::newRow("first phase, no winner yet")
            << Draw::FullNoWinner << Moment::FirstPhase
            << QStringList{"bloqueFaseEnviando", "estadoGanador", "miHuevo", "footer"}
            << QStringList{"⏱️ Cargando huevos en la incubadora: 01:00",
                           "Sorteo seguro, íntegro e inmutable con el Sistema VRF de un Oráculo. "
                           "Revisa el contrato en la blockchain.",
                           kEsperando} +
                   card
            << "incubadora.json";
        QTest::newRow("second phase, the winner known")
            << Draw::FullWithWinner << Moment::SecondPhase
            << QStringList{"bloqueFaseAbriendo", "estadoGanador", "miHuevo", "footer"}
            << QStringList{"🕵️ Buscando huevo ganador: 01:00"} + winner + card
            << "abriendo_huevo.json";
        QTest::newRow("waiting for the winner")
            << Draw::FullNoWinner << Moment::WaitingForWinner
            << QStringList{"bloqueEsperandoGanador", "estadoGanador", "miHuevo", "footer"}
            << QStringList{kEsperando,
                           "La blockchain todavía no ha reflejado el evento en el nodo."} +
                   card
            << QString();
        // The player's card has left the list here, so neither miHuevo nor its texts are expected.
        QTest::newRow("winner and clean-up")
            << Draw::FullWithWinner << Moment::WinnerView
            << QStringList{"bloqueGracias", "ganadorDestacado", "limpiandoIncubadora"}
            << QStringList{"🙏 ¡Gracias por participar!",
                           "🏆 GANADOR",
                           "17",
                           "0x1234...5678",
                           "¡FELICIDADES!",
                           "🧹 Limpiando incubadora...",
                           "Saliendo en 10 segundos"}
            << QString();
        // The exit countdown begins at 30 here, against 10 in the plain winner row, so the picture
        // has to be taken at the first change that shows the panel.
        QTest::newRow("refund panel")
            << Draw::Refund << Moment::PayoutPanel
            << QStringList{"bloqueGracias", "mensajePagos", "ganadorDestacado",
                           "limpiandoIncubadora"}
            << QStringList{"💸 Recibiste un reembolso",
                           "El premio no pudo entregarse al ganador porque su billetera rechazó "
                           "el pago. El contrato te reembolsó 0.025 BNB por tu entrada.",
                           "Saliendo en 30 segundos"}
            << QString();
    }

    // Takes the picture from inside the change notification. A moment such as the first step of a
    // phase lasts a single 20 ms tick, and a wait that looks only at intervals could miss it.
    void theListInEachStateOfTheDraw() {
        QFETCH(Draw, draw);
        QFETCH(Moment, moment);
        QFETCH(QStringList, blocks);
        QFETCH(QStringList, texts);
        QFETCH(QString, animation);
        IncubadoraScreenFixture f;
        prepare(f, draw);
        Incubadora& screen = f.open();
        std::optional<ShownList> shown;
        QString shownAnimation;
        const auto capture = [&] {
            // Only the first match is kept; later changes that still satisfy the moment, with a
            // lower exit countdown for instance, must not replace it.
            if (!shown && reached(screen.state(), moment)) {
                shown = shownList(&screen);
                // Outside the two phases there is no player, and the name then stays null to match
                // the rows without an animation.
                const auto* player = screen.findChild<ui::LottieView*>();
                shownAnimation = player ? QFileInfo(player->filePath()).fileName() : QString();
            }
        };
        // The first read may already have been answered while the screen was being built.
        capture();
        f.onEveryChange(capture);
        QTRY_VERIFY_WITH_TIMEOUT(shown.has_value(), 10000);

        QCOMPARE(shown->blocks, blocks);
        QVERIFY(containsAll(shown->texts, texts));
        QCOMPARE(shownAnimation, animation);
        // containsAll() cannot notice a text too many, so the absence of the player's card is
        // checked on its own.
        if (moment == Moment::WinnerView) {
            QVERIFY(!shown->texts.contains(QStringLiteral("🎯 TU NÚMERO")));
        }
    }

    // The list is rebuilt as the countdown moves. The player has to survive that as the same
    // widget, or the animation would start over with each step.
    void thePhaseAnimationPlaysOnThroughTheRebuilds() {
        IncubadoraScreenFixture f;
        prepare(f, Draw::FullNoWinner);
        Incubadora& screen = f.open();
        QTRY_VERIFY_WITH_TIMEOUT(screen.state().faseEnviandoHuevos(), 10000);
        // A QPointer turns null when the widget is deleted, so it can prove both that the player
        // was kept and, later, that it was removed.
        QPointer<ui::LottieView> incubadora = screen.findChild<ui::LottieView*>();
        QVERIFY(incubadora && incubadora->isLoaded() && incubadora->isPlaying());
        // From 60 to 55 the countdown has changed five times, enough rebuilds to show a player
        // that is being replaced.
        QTRY_VERIFY(screen.state().tiempoRestante() <= 55s);
        QCOMPARE(screen.findChild<ui::LottieView*>(), incubadora.data());

        QTRY_VERIFY_WITH_TIMEOUT(screen.state().faseAbriendoHuevo(), 10000);
        // The second phase has its own player: the old one must be gone already, not merely
        // hidden.
        QVERIFY(incubadora.isNull());
        QVERIFY(screen.findChild<ui::LottieView*>()->filePath().endsWith("abriendo_huevo.json"));

        QTRY_VERIFY_WITH_TIMEOUT(screen.state().temporizadoresFinalizados(), 10000);
        QVERIFY(screen.findChild<ui::LottieView*>() == nullptr);
    }

    // The line needs polling to be running and a count above 0. Each of the last two rows takes
    // away one of these conditions.
    void pollCountdownLine_data() {
        QTest::addColumn<bool>("countdownRuns");
        QTest::addColumn<bool>("readHeld");
        QTest::addColumn<bool>("lineShown");
        QTest::newRow("counting down") << false << false << true;
        QTest::newRow("down to 0") << true << false << false;
        QTest::newRow("polling not running") << false << true << false;
    }

    void pollCountdownLine() {
        QFETCH(bool, countdownRuns);
        QFETCH(bool, readHeld);
        QFETCH(bool, lineShown);
        IncubadoraScreenFixture f;
        f.h.node->participantes = {5};
        // With 2 ms the 30 steps are over in about 60 ms, long before the next poll at 10 s, so no
        // read is on its way when the count is 0. With 10 s the count stays at 30 during the
        // checks.
        f.h.dependencies.timings.tick = countdownRuns ? 2ms : 10s;
        f.h.dependencies.timings.pollPeriod = 10s;
        if (readHeld) {
            // Holds back the answer to the participants' read; polling begins only once that
            // answer has come.
            f.h.node->hold = [](const QJsonObject& request) {
                return request.value(QLatin1String("method")).toString() == "eth_call";
            };
        }
        Incubadora& screen = f.open();
        if (readHeld) {
            QTRY_COMPARE(f.h.node->holding, 1);
            // The countdown still holds 30, but polling has not begun.
            QCOMPARE(screen.state().segundosProximaActualizacion(), 30);
        } else if (countdownRuns) {
            QTRY_COMPARE(screen.state().segundosProximaActualizacion(), 0);
            QVERIFY(screen.state().pollingActivo());
        } else {
            QTRY_VERIFY(screen.state().pollingActivo());
        }
        const auto* participantes = qobject_cast<QLabel*>(named(&screen, "participantes"));
        QVERIFY(participantes);
        // While the read is held no count has arrived, so the label still shows 0.
        QCOMPARE(participantes->text(), readHeld ? QStringLiteral("Participantes 0/10")
                                                 : QStringLiteral("Participantes 5/10"));
        const auto* line = qobject_cast<QLabel*>(named(&screen, "proximaActualizacion"));
        QCOMPARE(line != nullptr, lineShown);
        if (line) {
            QCOMPARE(line->text(), QStringLiteral("Próxima actualización en 30s"));
        }
        // Lets a held answer go before the fixture is torn down.
        f.h.node->release();
    }

    // A slow node keeps a poll's read past its period: the line says it is on its way instead
    // of going away.
    void aLateReadShowsItIsOnItsWay() {
        IncubadoraScreenFixture f;
        FakeDrawNode& node = *f.h.node;
        node.participantes = {5};
        f.h.dependencies.timings.tick = 1ms;
        f.h.dependencies.timings.pollPeriod = 20ms;
        // The first read is answered so that polling can begin; the one held is the read that the
        // poll sends. It leaves after 20 ms, while the countdown needs 30 ticks of 1 ms, so it is
        // already pending when the count reaches 0.
        node.hold = [&node](const QJsonObject& request) {
            return request.value(QLatin1String("method")).toString() == "eth_call" &&
                   node.participantReads == 1;
        };
        Incubadora& screen = f.open();
        QTRY_COMPARE(node.holding, 1);
        QTRY_COMPARE(screen.state().segundosProximaActualizacion(), 0);
        const auto* line = qobject_cast<QLabel*>(named(&screen, "proximaActualizacion"));
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("🔄 Actualizando participantes..."));
        node.release();
    }

    // The hourglass and the clean hands are drawn in the colours of their texts, orange and
    // grey, not in the emoji's own.
    void iconsInTheirTextsColours() {
        IncubadoraScreenFixture f;
        prepare(f, Draw::FullNoWinner);
        Incubadora& screen = f.open();
        QTRY_VERIFY(screen.state().sorteoIniciado());
        const auto pixelsOf = [](QWidget* block) {
            const auto* icon = block->findChild<QLabel*>(QStringLiteral("icon"));
            // ARGB32 is not premultiplied, so half-transparent edge pixels keep the channel ratios
            // that the checks below compare.
            return icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        };
        // Built straight from the state instead of being looked up on the screen, because the two
        // blocks belong to different stages of the draw. They have no parent, so the test owns
        // them.
        const std::unique_ptr<QWidget> esperando(buildEstadoGanador(screen.state()));
        const std::unique_ptr<QWidget> limpiando(buildLimpiandoIncubadora(screen.state()));
        const QImage hourglass = pixelsOf(esperando.get());
        const QImage hands = pixelsOf(limpiando.get());
        int drawn = 0;
        for (const auto& [image, orange] : {std::pair(hourglass, true), std::pair(hands, false)}) {
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Nearly transparent pixels are skipped: with so little alpha, rounding
                    // distorts their channels too much to compare.
                    if (qAlpha(pixel) < 64) {
                        continue;
                    }
                    ++drawn;
                    if (orange) {
                        // Shades of #FF9800: no blue, green at 152/255 of red.
                        QCOMPARE(qBlue(pixel), 0);
                        // The tolerance covers rounding. A red of 200 gives 200 * 152 / 255 = 119,
                        // so greens from 115 to 123 pass.
                        QVERIFY(qAbs(qGreen(pixel) - qRed(pixel) * 152 / 255) <= 4);
                    } else {
                        QCOMPARE(qRed(pixel), qGreen(pixel));
                        QCOMPARE(qGreen(pixel), qBlue(pixel));
                    }
                }
            }
        }
        // Blank icons would pass the loop without a single comparison, so enough pixels must have
        // been checked.
        QVERIFY(drawn > 100);
    }

    void aRebuildKeepsTheScrollPosition() {
        IncubadoraScreenFixture f;
        f.h.node->participantes = {5};
        f.h.dependencies.timings.tick = 30ms;
        f.h.dependencies.timings.pollPeriod = 10s;
        // The qualified call goes to the base class directly, past any override in the fixture's
        // preferences. The stored true keeps the overlay away.
        f.preferences->MemoryPreferences::setBool(kKey, true);
        f.window.resize(450, 420); // the list is taller than the page
        Incubadora& screen = f.open();
        QScrollBar* scroll = screen.findChild<ui::ScrollPage*>()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 40);
        // Near the end but not at it, so that a rebuild which jumps to the top or sticks to the
        // bottom changes the value.
        scroll->setValue(scroll->maximum() - 5);
        const int position = scroll->value();
        const int before = screen.state().segundosProximaActualizacion();
        // Two steps of the countdown must pass, so that the list has been rebuilt before the
        // position is compared.
        QTRY_VERIFY(screen.state().segundosProximaActualizacion() <= before - 2);
        QCOMPARE(scroll->value(), position);
    }

    // In the last row the overlay is not shown and the test ends at that point, so its later
    // columns are never checked.
    void overlayAndItsStoredChoice_data() {
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<std::optional<bool>>("storedAfter");
        QTest::addColumn<bool>("shownAfter");
        const std::optional<bool> none;
        QTest::newRow("nothing stored, ticked: stored true and closed")
            << none << true << true << false << std::optional(true) << false;
        QTest::newRow("nothing stored, unticked: stored false and closed")
            << none << true << false << false << std::optional(false) << false;
        QTest::newRow("asked to show again: shown, unticked")
            << std::optional(false) << true << false << false << std::optional(false) << false;
        QTest::newRow("a failed write keeps it") << none << true << true << true << none << true;
        QTest::newRow("not to be shown again: gone once read")
            << std::optional(true) << false << false << false << std::optional(true) << false;
    }

    void overlayAndItsStoredChoice() {
        QFETCH(std::optional<bool>, stored);
        QFETCH(bool, shown);
        QFETCH(bool, tick);
        QFETCH(bool, writeFails);
        QFETCH(std::optional<bool>, storedAfter);
        QFETCH(bool, shownAfter);
        IncubadoraScreenFixture f;
        if (stored) {
            // Stored before failWrites is set and through the base class, so the preparation
            // itself is not made to fail.
            f.preferences->MemoryPreferences::setBool(kKey, *stored);
        }
        f.preferences->failWrites = writeFails;
        Incubadora& screen = f.open();
        QWidget* overlay = named(&screen, "mensajeParticipando");
        // Waits, because the stored choice may be read only after the screen is open.
        QTRY_COMPARE(overlay->isVisible(), shown);
        if (!shown) {
            return;
        }
        // It covers the list, below the top bar, with a box of 80 % of the window's width.
        QCOMPARE(overlay->geometry(), screen.findChild<ui::ScrollPage*>()->geometry());
        // With the 450 wide window this is 360.
        QCOMPARE(named(&screen, "mensajePanel")->width(), 450 * 8 / 10);
        auto* box = qobject_cast<QCheckBox*>(named(&screen, "noMostrarCheck"));
        // Nothing stored counts as unticked, the same as a stored false.
        QCOMPARE(box->isChecked(), stored.value_or(false));

        if (tick) {
            box->click();
            QVERIFY(screen.state().noMostrarMarcado());
            QVERIFY(box->isChecked());
            QVERIFY(overlay->isVisible());
            // Ticking changes only the state; nothing is written until the button is pressed.
            QCOMPARE(f.preferences->boolValue(kKey), stored);
        }
        qobject_cast<QPushButton*>(named(&screen, "entendidoButton"))->click();
        QTRY_COMPARE(overlay->isVisible(), shownAfter);
        QCOMPARE(f.preferences->boolValue(kKey), storedAfter);
    }

    // A choice that could not be stored: the overlay stays, a notice says so, and "Entendido"
    // tries again.
    void aFailedWriteIsToldAndTriedAgain() {
        IncubadoraScreenFixture f;
        f.preferences->failWrites = true;
        Incubadora& screen = f.open();
        QWidget* overlay = named(&screen, "mensajeParticipando");
        QTRY_VERIFY(overlay->isVisible());
        qobject_cast<QCheckBox*>(named(&screen, "noMostrarCheck"))->click();
        auto* entendido = qobject_cast<QPushButton*>(named(&screen, "entendidoButton"));
        entendido->click();
        // Looks the label up at each call and gives an empty text while it is absent or hidden, so
        // the comparison below can be repeated until the notice appears.
        const auto notice = [&f] {
            const auto* label = f.window.findChild<QLabel*>(QStringLiteral("notice"));
            return label && label->isVisible() ? label->text() : QString();
        };
        QTRY_COMPARE(notice(), QStringLiteral(
                                   "⚠️ No pudimos guardar tu elección. Inténtalo de nuevo."));
        QVERIFY(overlay->isVisible());
        // The tick survives the failed write, which is why the second press stores true without
        // another click on the box.
        QVERIFY(screen.state().noMostrarMarcado());

        f.preferences->failWrites = false;
        entendido->click();
        QTRY_VERIFY(!overlay->isVisible());
        QCOMPARE(f.preferences->boolValue(kKey), std::optional(true));
    }

    void aWriteThatEndsAfterTheScreenHasGoneChangesNothing() {
        IncubadoraScreenFixture f;
        Incubadora& screen = f.open();
        QTRY_VERIFY(screen.state().pollingActivo());
        // Deletes the screen in the middle of its own write. From then on the reference is
        // dangling, and only the QPointer f.screen may be asked.
        f.preferences->duringWrite = [&f] {
            delete f.screen.data();
        };
        screen.state().entendido();
        QVERIFY(f.screen.isNull());
        // The write still completes, and it stores false because the box was never ticked.
        QCOMPARE(f.preferences->boolValue(kKey), std::optional(false));
        // Gives the event loop time to run anything still queued for the deleted screen, so that a
        // late use of it would show up here.
        QTest::qWait(20);
    }

    void informationDialog() {
        IncubadoraScreenFixture f;
        f.preferences->MemoryPreferences::setBool(kKey, true);
        Incubadora& screen = f.open();
        qobject_cast<QPushButton*>(named(&screen, "informacionButton"))->click();
        ui::Dialog* dialog = openDialog(f.window, "informacionDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(),
                 QStringLiteral("Información importante"));
        const QString text = dialog->findChild<QLabel*>("dialogText")->text();
        QVERIFY(text.startsWith(QStringLiteral("✅ Cuando el contador de participantes se llene, "
                                               "comienza el proceso del sorteo.")));
        QVERIFY(text.endsWith(QStringLiteral(
            "\n\n🔒 La Blockchain y el contrato son la fuente de verdad del sorteo.")));
        // Four blank lines between paragraphs, hence five paragraphs.
        QCOMPARE(text.count(QStringLiteral("\n\n")), 4);
        // Tells when the closed dialog has really been deleted, which the raw pointer could not.
        const QPointer<ui::Dialog> open = dialog;
        dialog->button(QStringLiteral("Cerrar"))->click();
        QTRY_VERIFY(open.isNull());
    }

    void exitDialog_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("leaves");
        // An empty answer stands for closing the dialog without pressing a button, which must
        // count as staying.
        QTest::newRow("dismissed") << QString() << false;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("Salir") << "Salir" << true;
    }

    void exitDialog() {
        QFETCH(QString, answer);
        QFETCH(bool, leaves);
        IncubadoraScreenFixture f;
        f.open();
        // The pop does not remove the screen: it stays on top and asks first, and only the answer
        // decides.
        f.stack->pop();
        QCOMPARE(f.stack->top(), f.screen.data());
        ui::Dialog* dialog = openDialog(f.window, "salirDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(),
                 QStringLiteral("¿Quieres salir?"));
        QCOMPARE(dialog->findChild<QLabel*>("dialogText")->text(),
                 QStringLiteral("No pasa nada, ya estás participando.\n\n"));
        if (answer.isEmpty()) {
            dialog->dismiss();
        } else {
            dialog->button(answer)->click();
        }
        if (leaves) {
            // Every screen goes, the basket screen included.
            QTRY_VERIFY(f.screen.isNull());
            QCOMPARE(f.stack->depth(), 1);
            QCOMPARE(f.stack->top()->objectName(), QStringLiteral("nuevoNido"));
        } else {
            // Staying produces no event to wait for, so the loop runs for a short while to let an
            // unwanted exit happen before the checks.
            QTest::qWait(20);
            QVERIFY(!f.screen.isNull());
            QCOMPARE(f.stack->depth(), 2);
            QCOMPARE(f.stack->top(), f.screen.data());
        }
    }

    void aDialogOpenWhenTheScreenLeavesGoesWithIt() {
        IncubadoraScreenFixture f;
        f.open();
        f.stack->pop();
        const QPointer<ui::Dialog> dialog = openDialog(f.window, "salirDialog");
        QVERIFY(dialog);
        // Leaves without answering the question, so the dialog is still open when its screen goes
        // and nobody presses a button to close it.
        f.screen->volverAlNido();
        QTRY_VERIFY(f.screen.isNull());
        // The two deletions are awaited separately, so neither has to come first.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(f.stack->top()->objectName(), QStringLiteral("nuevoNido"));
    }

    // Last, as it dresses the whole application in the app's theme: a picture of the wait for
    // the winner, for /work/shots.
    void pictureOfTheWaitForTheWinner() {
        ui::theme::apply(*qApp);
        IncubadoraScreenFixture f;
        prepare(f, Draw::FullNoWinner);
        // The 120 steps of both phases pass in about a quarter of a second.
        f.h.dependencies.timings.tick = 2ms;
        // Keeps the welcome overlay from covering the list in the picture.
        f.preferences->MemoryPreferences::setBool(kKey, true);
        Incubadora& screen = f.open();
        QTRY_VERIFY_WITH_TIMEOUT(screen.state().temporizadoresFinalizados(), 10000);
        QVERIFY(named(&screen, "bloqueEsperandoGanador"));
        // Lets pending layout and painting finish before the window is grabbed.
        QTest::qWait(100);
        // mkpath also succeeds when the directory already exists. Its result is not looked at, as
        // a missing directory makes the save below fail.
        QDir().mkpath(QStringLiteral("/work/shots"));
        QVERIFY(
            f.window.grab().save(QStringLiteral("/work/shots/incubadora_esperando_ganador.png")));
    }
};

// Unlike the timeline test this one shows widgets, so it needs the full QApplication, which
// pictureOfTheWaitForTheWinner also reaches through qApp.
QTEST_MAIN(IncubadoraViewTest)
#include "incubadora_view_test.moc"
