// The game with the keyboard alone: a walk from the home screen through the nest, the payment's
// confirmation and the basket screen to the incubator, and the keys each dialog answers
// (Escape closes only the dialogs a click outside closes).
#include "app/screens/canastas/canasta_cell.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/desktop_notifications.h"
#include "app/ui/dialog.h"
#include "app/ui/keyboard_focus.h"
#include "app/ui/scroll_page.h"
#include "game_on_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

using namespace cascalux;
using cascalux::testing::GameOnFakes;

// Opens a dialog in the game's window.
using Opener = std::function<void(GameOnFakes&)>;
// QFETCH takes an Opener out of the test table as a QVariant, which needs the type known to the
// meta-type system. The macro specializes a global Qt template, so it stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Opener)

namespace {

// "0x" and 64 digits, 66 characters in all. The walk types it into the hash dialog and later
// expects the same text in the basket screen's arguments.
const QString kHash = QStringLiteral("0x") + QString(64, u'b');
// Bounds tabTo: a focus chain that never meets the target would otherwise go round for ever.
constexpr int kMaxTabs = 80;

QWidget* focused() {
    return QApplication::focusWidget();
}

// The focus is asked for at each press, since the last key may have moved it or closed its dialog.
// With no focus the key goes to the window.
void press(GameOnFakes& game, Qt::Key key) {
    QTest::keyClick(focused() ? focused() : &game.window, key);
}

// Presses Tab until the control has the focus; the controls passed on the way are recorded.
bool tabTo(GameOnFakes& game, const QWidget* target, QList<QWidget*>* passed = nullptr) {
    // A target that already has the focus costs no press and leaves the list empty. Otherwise each
    // stop is recorded after its press, so the target itself comes last.
    for (int i = 0; i < kMaxTabs && focused() != target; ++i) {
        press(game, Qt::Key_Tab);
        if (passed && focused()) {
            passed->append(focused());
        }
    }
    if (focused() != target) {
        // The walk expects a warning that begins with these words where Tab must fail; both texts
        // change together.
        qWarning() << "Tab never reached" << target << "; the focus is on" << focused();
    }
    return focused() == target;
}

// Searches all descendants. A missing widget gives a warning and null but doesn't fail the test by
// itself.
template <typename T> T* child(const QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qWarning() << "no widget named" << name;
    }
    return found;
}

ui::Dialog* dialogNamed(GameOnFakes& game, const QString& name) {
    // Dialogs may open only after pending work is done, so the event loop runs for up to 3
    // seconds. On a timeout the result is null, which callers check with QVERIFY.
    if (!QTest::qWaitFor([&] { return game.window.findChild<ui::Dialog*>(name) != nullptr; },
                         3000)) {
        qWarning() << "no dialog named" << name;
    }
    return game.window.findChild<ui::Dialog*>(name);
}

template <typename Screen> Screen* topScreen(GameOnFakes& game) {
    // The cast gives null while another kind of screen is on top, so this waits for the change of
    // screen as well as checking its type.
    if (!QTest::qWaitFor([&] { return qobject_cast<Screen*>(game.stack->top()) != nullptr; },
                         5000)) {
        qWarning() << "the screen on top is" << game.stack->top();
    }
    return qobject_cast<Screen*>(game.stack->top());
}

// Whether the controls inside the page come in its order, top to bottom (a row's controls
// share their top).
bool inPageOrder(const QList<QWidget*>& controls, const ui::ScrollPage* page) {
    // Below any real position, so a first control at 0 passes. Tops of 40, 40, 90 are in order; 90
    // followed by 40 is not.
    int top = -1;
    for (QWidget* control : controls) {
        if (!page->widget()->isAncestorOf(control)) {
            continue;
        }
        // Controls have different parents, so their positions are compared in the page widget's
        // coordinates, which scrolling doesn't change.
        const int y = control->mapTo(page->widget(), QPoint(0, 0)).y();
        if (y < top) {
            qWarning() << control << "comes after a control below it";
            return false;
        }
        top = y;
    }
    return true;
}

void activate(QWidget& window) {
    window.activateWindow();
    // Qt gives the keyboard focus only within an active window. A failure here is recorded but
    // returns from this helper alone: the calling test goes on.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

// The first test is one long walk on a single set of fakes, each step starting from the focus the
// last one left. The second takes one dialog per row on fresh fakes, so no row depends on another.
class KeyboardWalkTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function and each data row, so this is called repeatedly
    // on the same application.
    void init() { ui::installKeyboardActivation(*qApp); }

    void fromHomeToTheIncubatorWithTheKeyboardAlone() {
        GameOnFakes game;
        activate(game.window);
        game.stack->push(game.home());

        // Home: tick the terms and enter.
        auto* terms = child<QCheckBox>(game.stack->top(), "termsCheckBox");
        QVERIFY(tabTo(game, terms));
        press(game, Qt::Key_Space);
        QVERIFY(terms->isChecked());
        QVERIFY(tabTo(game, child<QPushButton>(game.stack->top(), "enterButton")));
        press(game, Qt::Key_Return);

        // Nest: its controls in the page's order, the notification choice, then a nest.
        auto* nest = topScreen<nido::NidoScreen>(game);
        QVERIFY(nest);
        // The wallet block may appear after the screen does; the walk waits for it so that its
        // button is among the stops checked below.
        QTRY_VERIFY_WITH_TIMEOUT(nest->findChild<QWidget*>("walletBlock"), 5000);
        auto* nido1 = child<QPushButton>(nest, "nidoButton1");
        // Tab skips disabled buttons, so the nest must be enabled before the walk towards it
        // starts.
        QTRY_VERIFY(nido1->isEnabled());
        QList<QWidget*> passed;
        QVERIFY(tabTo(game, nido1, &passed));
        QVERIFY(passed.contains(child<QWidget>(nest, "walletBlock")->findChild<QPushButton*>()));
        QVERIFY(inPageOrder(passed, nest->findChild<ui::ScrollPage*>()));

        auto* notificaciones = child<QCheckBox>(nest, "notificacionesCheck");
        QVERIFY(notificaciones->isChecked());
        QVERIFY(tabTo(game, notificaciones));
        press(game, Qt::Key_Space);
        // Each toggle has to reach the stored preferences at once: the first Space stores false,
        // the second true again.
        QCOMPARE(game.nest.preferences->boolValue(ui::kNotificacionesEscritorioKey),
                 std::optional<bool>(false));
        press(game, Qt::Key_Space);
        QCOMPARE(game.nest.preferences->boolValue(ui::kNotificacionesEscritorioKey),
                 std::optional<bool>(true));

        // The payment's confirmation, left with Escape: the focus comes back to the nest.
        QVERIFY(tabTo(game, nido1));
        press(game, Qt::Key_Return);
        ui::Dialog* opciones = dialogNamed(game, "opcionesNidoDialog");
        QVERIFY(opciones);
        // The paying button has the focus as the dialog opens, so the next Return chooses it
        // without a Tab.
        QCOMPARE(focused(), opciones->button(QStringLiteral("Pagar")));
        press(game, Qt::Key_Return);
        // QPointer turns null when the dialog is destroyed, so the check after Escape proves it is
        // gone, not merely hidden.
        QPointer<ui::Dialog> confirmar = dialogNamed(game, "confirmarPagoDialog");
        QVERIFY(confirmar);
        QCOMPARE(focused(), confirmar->button(QStringLiteral("Pagar")));
        press(game, Qt::Key_Escape);
        QTRY_VERIFY(confirmar.isNull());
        // The next Return relies on this: it opens the nest's options again with no Tab before it.
        QCOMPARE(focused(), nido1);

        // Entering with a hash typed in, then Enter in the field.
        press(game, Qt::Key_Return);
        opciones = dialogNamed(game, "opcionesNidoDialog");
        QVERIFY(opciones);
        // One step back from the paying button, which has the focus at opening.
        press(game, Qt::Key_Backtab);
        QCOMPARE(focused(), opciones->button(QStringLiteral("Entrar con Hash")));
        press(game, Qt::Key_Return);
        ui::Dialog* ingresar = dialogNamed(game, "ingresarHashDialog");
        QVERIFY(ingresar);
        auto* field = qobject_cast<QLineEdit*>(focused());
        QVERIFY(field && ingresar->isAncestorOf(field));
        QTest::keyClicks(field, kHash);
        press(game, Qt::Key_Return);

        // Basket: the welcome notice holds the keyboard until "Entendido".
        auto* basket = topScreen<canastas::CanastasScreen>(game);
        QVERIFY(basket);
        // The typed hash goes from the nest screen through the fakes' canastasScreen factory into
        // these arguments, unchanged.
        QCOMPARE(basket->args().paymentHash, kHash);
        auto* bienvenida = child<QWidget>(basket, "bienvenidaOverlay");
        QTRY_VERIFY(bienvenida->isVisible() && bienvenida->isAncestorOf(focused()));
        auto* back = child<QWidget>(basket, "back");
        // Nothing under the notice takes the keyboard.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Tab never reached")));
        // All 80 Tabs are spent without reaching the back button. The expected warning must really
        // appear, as ignoreMessage fails the test otherwise.
        QVERIFY(!tabTo(game, back));
        QVERIFY(tabTo(game, child<QPushButton>(bienvenida, "entendidoButton")));
        press(game, Qt::Key_Return);
        // This notice is hidden, not necessarily destroyed, so its visibility is checked where the
        // dialogs are checked for deletion.
        QTRY_VERIFY(!bienvenida->isVisible());
        auto* canasta = child<canastas::CanastaCell>(basket, "canasta1");
        QVERIFY(tabTo(game, canasta));
        press(game, Qt::Key_Return);
        ui::Dialog* entrada = dialogNamed(game, "confirmarEntradaDialog");
        QVERIFY(entrada);
        QCOMPARE(focused(), entrada->button(QStringLiteral("Entrar")));
        press(game, Qt::Key_Return);

        // Incubator: its notice first, then the information and the exit question.
        auto* incubadora = topScreen<incubadora::Incubadora>(game);
        QVERIFY(incubadora);
        // The scripted entry node gives this number, so finding it here shows that the entry's
        // result reached the incubator.
        QCOMPARE(incubadora->state().args().numeroJugador, 42);
        auto* aviso = child<QWidget>(incubadora, "mensajeParticipando");
        QTRY_VERIFY(aviso->isVisible() && aviso->isAncestorOf(focused()));
        // Both notices name their button alike, so the search starts at the notice rather than at
        // the window.
        QVERIFY(tabTo(game, child<QPushButton>(aviso, "entendidoButton")));
        press(game, Qt::Key_Return);
        QTRY_VERIFY(!aviso->isVisible());
        QVERIFY(tabTo(game, child<QPushButton>(incubadora, "informacionButton")));
        press(game, Qt::Key_Return);
        QPointer<ui::Dialog> informacion = dialogNamed(game, "informacionDialog");
        QVERIFY(informacion);
        press(game, Qt::Key_Escape);
        QTRY_VERIFY(informacion.isNull());
        // Back on the button, which the countdown's rebuilds make anew.
        QTest::qWait(50);
        QVERIFY(focused());
        // Compared by name, since a pointer taken before the dialog opened could belong to a
        // button already replaced.
        QCOMPARE(focused()->objectName(), QStringLiteral("informacionButton"));
        QVERIFY(tabTo(game, child<QWidget>(incubadora, "back")));
        press(game, Qt::Key_Return);
        QPointer<ui::Dialog> salir = dialogNamed(game, "salirDialog");
        QVERIFY(salir);
        press(game, Qt::Key_Escape);
        QTRY_VERIFY(salir.isNull());
        // Escape answers the exit question by staying: the same incubator is still on top.
        QCOMPARE(game.stack->top(), incubadora);
    }

    void dialogKeys_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<Opener>("open");
        // Expected both of the dialog's own isDismissable() and of what Escape really does.
        QTest::addColumn<bool>("escapeCloses");
        const auto nest = [](std::function<void(nido::NidoScreen&)> open) {
            // The row's function is captured by copy, because the opener runs in dialogKeys, after
            // this data function has returned.
            return Opener([open](GameOnFakes& game) {
                auto* screen = game.nido();
                game.stack->push(screen);
                open(*screen);
            });
        };
        const auto basket = [](std::function<void(canastas::CanastasScreen&)> open) {
            return Opener([open](GameOnFakes& game) {
                auto* screen = game.canastas();
                game.stack->push(screen);
                open(*screen);
            });
        };
        QTest::newRow("payment confirmation")
            << "confirmarPagoDialog" << nest([](nido::NidoScreen& s) {
                   s.confirmarPago(QStringLiteral("Nido Cripto 2"), 0.02);
               })
            << true;
        QTest::newRow("hash check in progress")
            << "progressDialog" << nest([](nido::NidoScreen& s) {
                   s.showProgress(nido::NidoProgress::VerificandoHash);
               })
            << false;
        QTest::newRow("payment in progress") << "progressDialog" << nest([](nido::NidoScreen& s) {
            s.showProgress(nido::NidoProgress::ProcesandoPago);
        }) << false;
        QTest::newRow("payment confirmed")
            << "pagoConfirmadoDialog"
            << nest([](nido::NidoScreen& s) { s.mostrarPagoConfirmado(kHash, true, kHash); })
            << false;
        QTest::newRow("basket being checked")
            << "verificandoCanastaNotice" << basket([](canastas::CanastasScreen& s) {
                   s.showNotice(canastas::CanastasNotice::VerificandoCanasta);
               })
            << false;
        QTest::newRow("entry being processed")
            << "procesandoEntradaNotice" << basket([](canastas::CanastasScreen& s) {
                   s.showNotice(canastas::CanastasNotice::ProcesandoEntrada);
               })
            << false;
        QTest::newRow("entry confirmation")
            << "confirmarEntradaDialog"
            << basket([](canastas::CanastasScreen& s) { s.confirmarEntrada(3, 4); }) << true;
        // The bare widget gives the basket screen something to go back to. Here pop() brings up
        // the question instead of leaving at once.
        QTest::newRow("leave the basket screen") << "salirDialog" << Opener([](GameOnFakes& game) {
            game.stack->push(new QWidget);
            game.stack->push(game.canastas());
            game.stack->pop();
        }) << true;
    }

    // Escape does what a click outside does; Enter presses the focused button.
    void dialogKeys() {
        QFETCH(QString, dialog);
        QFETCH(Opener, open);
        QFETCH(bool, escapeCloses);
        GameOnFakes game;
        activate(game.window);
        open(game);
        QPointer<ui::Dialog> shown = dialogNamed(game, dialog);
        QVERIFY(shown);
        QCOMPARE(shown->isDismissable(), escapeCloses);
        press(game, Qt::Key_Escape);
        // Lets the event loop run, so that a deferred deletion happens and a dialog that should
        // stay has time to show that it does.
        QTest::qWait(20);
        QCOMPARE(shown.isNull(), escapeCloses);
        // Dialogs closed by Escape are null by now, and one without buttons has nothing for Enter
        // to press. For the others, Enter on the focused button must close them.
        if (shown && !shown->findChildren<QPushButton*>().isEmpty()) {
            QVERIFY(qobject_cast<QPushButton*>(focused()));
            press(game, Qt::Key_Return);
            QTRY_VERIFY(shown.isNull());
        }
    }
};

// Creates the QApplication that widgets and keyboard focus need.
QTEST_MAIN(KeyboardWalkTest)
#include "keyboard_walk_test.moc"
