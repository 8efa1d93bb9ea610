/*
 * Drives the home screen inside a complete app window and checks the gate on entering the game:
 * the tick, the enter button, the status text and its colour have to agree at every step. Each
 * test builds its own App, acts through real widgets found by object name, and then calls
 * verifyGate with the state it expects. The terms dialog and a trip to the nest screen must both
 * leave that state as it was.
 */
#include "app/main/cascalux_app.h"
#include "app/main/home_screen.h"
#include "app/screens/nido/nido_screen.h"
#include "app/ui/dialog.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using cascalux::app::CascaluxApp;
using cascalux::app::HomeScreen;
using cascalux::ui::Dialog;
namespace theme = cascalux::ui::theme;

namespace {

const QString kNotAccepted =
    QStringLiteral("Debes aceptar los Términos y Condiciones para poder jugar");
const QString kAccepted = QStringLiteral("✅ Términos aceptados. Ya puedes entrar al juego.");

// The app as the window shows it, with the home screen as the first screen.
struct App {
    // The window is sized and shown first, so clicks at pixel positions meet a laid-out screen. A
    // missing home screen leaves a null pointer, which the first test checks for.
    App() {
        root.resize(450, 750);
        root.show();
        home = root.findChild<HomeScreen*>();
    }
    QPushButton* enter() const { return home->findChild<QPushButton*>("enterButton"); }
    QCheckBox* tick() const { return home->findChild<QCheckBox*>("termsCheckBox"); }
    QLabel* status() const { return home->findChild<QLabel*>("termsStatus"); }
    QColor statusColour() const {
        // A style sheet colour reaches the palette only when the widget is polished; reading it
        // earlier could give the default colour.
        status()->ensurePolished();
        return status()->palette().color(QPalette::WindowText);
    }
    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but its next
    // lines still run.
    void verifyGate(bool accepted) const {
        QCOMPARE(tick()->isChecked(), accepted);
        QCOMPARE(enter()->isEnabled(), accepted);
        QCOMPARE(status()->text(), accepted ? kAccepted : kNotAccepted);
        QCOMPARE(statusColour(), QColor::fromRgba(accepted ? theme::kGreen : theme::kYellow));
    }

    CascaluxApp root;
    HomeScreen* home = nullptr;
};

} // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT

private slots:
    void startsUnacceptedWithTheTextsOfTheHomePage() {
        App app;
        QVERIFY(app.home);
        QCOMPARE(app.root.navigation()->currentWidget(), app.home);
        app.verifyGate(false);
        QStringList texts;
        for (const QLabel* label : app.home->findChildren<QLabel*>()) {
            texts << label->text();
        }
        QVERIFY(texts.contains(QStringLiteral("🥚 Cascalux 🥚")));
        QVERIFY(texts.contains(QStringLiteral(
            "🎮 ¡Juego Blockchain Descentralizado!\n🏆 ¡90% para el ganador!\n¡¡Dale huevo!!")));
        QCOMPARE(app.tick()->text(), QStringLiteral("Acepto los Términos y Condiciones"));
        QCOMPARE(app.enter()->text(), QStringLiteral("Entrar al juego"));
    }

    void tickingOpensTheGateAndUntickingClosesIt() {
        App app;
        // Aims at the box near the left edge, at mid height, as a user would; the later click()
        // calls skip the mouse position.
        QTest::mouseClick(app.tick(), Qt::LeftButton, {}, QPoint(8, app.tick()->height() / 2));
        app.verifyGate(true);
        app.tick()->click();
        app.verifyGate(false);
        app.tick()->click();
        app.verifyGate(true);
    }

    void theTermsDialogLeavesTheTickAlone_data() {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("closeByClickOutside");
        QTest::newRow("unticked, Cerrar") << false << false;
        QTest::newRow("ticked, Cerrar") << true << false;
        QTest::newRow("ticked, click outside") << true << true;
    }

    void theTermsDialogLeavesTheTickAlone() {
        QFETCH(bool, accepted);
        QFETCH(bool, closeByClickOutside);
        App app;
        app.tick()->setChecked(accepted);

        app.home->findChild<QPushButton*>("termsButton")->click();
        // The QPointer turns null when the dialog is destroyed, which is how closing is detected
        // below.
        QPointer<Dialog> dialog = app.root.findChild<Dialog*>("terminosDialog");
        QVERIFY(dialog && dialog->isVisible());
        if (closeByClickOutside) {
            // A point in the dialog widget's own corner counts as outside its content, so the
            // dialog has to fill more than its visible card.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            dialog->button(QStringLiteral("Cerrar"))->click();
        }

        QTRY_VERIFY(dialog.isNull());
        app.verifyGate(accepted);
    }

    void enteringPushesTheNestScreenAndBackKeepsTheTick() {
        App app;
        app.tick()->click();
        app.enter()->click();

        auto* stack = app.root.navigation();
        QCOMPARE(stack->depth(), 2);
        QVERIFY(qobject_cast<cascalux::nido::NidoScreen*>(stack->currentWidget()));

        stack->pop();
        QCOMPARE(stack->currentWidget(), app.home);
        app.verifyGate(true);
    }

    // The first app is still alive and ticked when the second is built, so acceptance must belong
    // to each screen and not to shared state.
    void aNewHomeScreenBeginsUnaccepted() {
        App first;
        first.tick()->click();
        App second;
        second.verifyGate(false);
    }
};

QTEST_MAIN(HomeScreenTest)
#include "home_screen_test.moc"
