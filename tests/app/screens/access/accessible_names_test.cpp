// Every control the keyboard reaches on every screen and dialog has a name a screen reader
// reads: its visible words, or a name given for a symbol-only control, a field or a card.
#include "app/resources/reglas_juego/reglas_juego_dialog.h"
#include "app/resources/terminos/terminos_dialog.h"
#include "app/screens/nido/agregar_rpc_dialog.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/accessibility.h"
#include "app/ui/dialog.h"
#include "app/ui/theme.h"
#include "game_on_fakes.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace cascalux;
using cascalux::testing::GameOnFakes;

// Opens a screen or a dialog in the game's window and gives the widget to walk.
using Opener = std::function<QWidget*(GameOnFakes&)>;
// Lets a table column hold a function: addColumn and QFETCH carry the Opener through Qt's metatype
// system.
Q_DECLARE_METATYPE(Opener)

namespace {

// 64 digits after 0x, the length of a transaction hash. The rows check names alone, so the digits
// just have to fill the place.
const QString kHash = QStringLiteral("0x") + QString(64, u'a');
const QString kAddress = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
// Filler for the withdrawal form. The two addresses differ, one all 1s and the other all 2s, and
// no row looks at the amounts.
const nido::RetiroFormulario kRetiroFormulario{
    QStringLiteral("0x") + QString(40, u'1'),
    QStringLiteral("0x") + QString(40, u'2'),
    {nido::Wei(1000000000000000000), nido::Wei(1000000000), chain::BigInt(21000)}};
const nido::WithdrawalOrder kRetiro{kAddress, false, nido::Wei(1000), nido::Wei(1000000000),
                                    chain::BigInt(21000)};

// The controls under root that the keyboard reaches and a screen reader cannot name.
QStringList unnamedControls(QWidget* root) {
    QStringList unnamed;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // TabFocus is one bit of the policy: StrongFocus contains it and ClickFocus does not.
        // isVisibleTo asks whether the widget would show if root did, so hidden controls are
        // skipped without depending on the window being shown.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(root)) {
            continue;
        }
        if (!ui::isSpokenName(ui::accessibleName(widget))) {
            // Only buttons have a text to report. For a field the cast gives null and the line
            // ends in an empty pair of quotes.
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            unnamed.append(QStringLiteral("%1 %2 \"%3\"")
                               .arg(QString::fromLatin1(widget->metaObject()->className()),
                                    widget->objectName(), button ? button->text() : QString()));
        }
    }
    return unnamed;
}

// Waits for what a row needs before its walk; the walk then tells what is missing.
template <typename Condition> void waitFor(Condition condition, int timeoutMs = 2000) {
    // Waiting runs the event loop, so work queued by a screen can finish. A timeout warns and does
    // not fail, which lets the row go on to its own check.
    if (!QTest::qWaitFor(condition, timeoutMs)) {
        qWarning() << "waited in vain";
    }
}

// Returns the same pointer with its own type, so an opener can push a screen and go on calling its
// methods.
template <typename Screen> Screen* pushed(GameOnFakes& game, Screen* screen) {
    game.stack->push(screen);
    return screen;
}

ui::Dialog* dialogNamed(GameOnFakes& game, const QString& name) {
    // A dialog may open in a later turn of the event loop. If it never comes, the function returns
    // null and the test stops at its check of root.
    waitFor([&] { return game.window.findChild<ui::Dialog*>(name) != nullptr; }, 2000);
    return game.window.findChild<ui::Dialog*>(name);
}

// A dialog the nest screen opens; the answer it waits for never comes.
Opener nestDialog(const QString& name, std::function<void(nido::NidoScreen&)> open) {
    // Captures by value: the table function has returned long before the row runs, so references
    // to its arguments would dangle.
    return [name, open](GameOnFakes& game) -> QWidget* {
        // The screen is pushed before the action, so the dialog opens from a screen that is
        // already in the game's window, where dialogNamed searches.
        open(*pushed(game, game.nido()));
        return dialogNamed(game, name);
    };
}

// The same for the basket screen: the returned function builds nothing until its row runs with a
// game of its own.
Opener basketDialog(const QString& name, std::function<void(canastas::CanastasScreen&)> open) {
    return [name, open](GameOnFakes& game) -> QWidget* {
        open(*pushed(game, game.canastas()));
        return dialogNamed(game, name);
    };
}

// One JSON object for each endpoint, the built-in ones first and the player's last. The player's
// own entry matters: the nest row waits for a delete button to appear.
QStringList rpcListWithOneAdded() {
    QStringList list;
    for (const QString& url : nido::testing::kBuiltIn) {
        list.append(QStringLiteral("{\"url\":\"%1\",\"chainId\":\"56\"}").arg(url));
    }
    list.append(QStringLiteral("{\"url\":\"https://mio.example\",\"chainId\":\"56\"}"));
    return list;
}

} // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs this once, before any row. Each row therefore stores a function that opens its
    // screen, not a widget, so that every row starts from fresh fakes. The second column lists the
    // controls expected to be nameless, empty for all real screens.
    void everyControlHasAName_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QStringList>("unnamed");

        QTest::newRow("home screen")
            << Opener([](GameOnFakes& game) -> QWidget* { return pushed(game, game.home()); })
            << QStringList();
        QTest::newRow("terms dialog") << Opener([](GameOnFakes& game) -> QWidget* {
            // The home screen is pushed first and serves as the dialog's parent. What is returned
            // is the dialog, so the walk leaves the screen behind it out.
            auto* dialog = new app::TerminosDialog(pushed(game, game.home()));
            dialog->present();
            return dialog;
        }) << QStringList();
        QTest::newRow("rules dialog") << Opener([](GameOnFakes& game) -> QWidget* {
            auto* dialog = new app::ReglasJuegoDialog(pushed(game, game.home()));
            dialog->present();
            return dialog;
        }) << QStringList();
        QTest::newRow("nest screen, wallet open, an endpoint of the player's")
            << Opener([](GameOnFakes& game) -> QWidget* {
                   // Written before game.nido() creates the screen, so the endpoint list is in
                   // place from the start.
                   game.nest.preferences->setStringList(QStringLiteral("rpcList"),
                                                        rpcListWithOneAdded());
                   nido::NidoScreen* screen = pushed(game, game.nido());
                   // The wallet block is built later than the screen itself, so it gets a longer
                   // limit of 5 seconds than the default of 2.
                   waitFor([&] { return screen->findChild<QWidget*>("walletBlock") != nullptr; },
                           5000);
                   // Switches on the views of the phrase and the private key, since the walk
                   // passes over hidden controls and would miss those that come with them.
                   screen->state().toggleShowMnemonic();
                   screen->state().toggleShowPrivateKey();
                   // Without this wait the walk could run before the row of the added endpoint
                   // exists, and pass without having seen its button.
                   waitFor(
                       [&] { return screen->findChild<QWidget*>("eliminarRpcButton") != nullptr; });
                   return screen;
               })
            << QStringList();
        QTest::newRow("nest: information dialog")
            << nestDialog("informacionDialog",
                          [](nido::NidoScreen& screen) {
                              screen.findChild<QPushButton*>("informacionButton")->click();
                          })
            << QStringList();
        QTest::newRow("nest: entry options")
            << nestDialog("opcionesNidoDialog",
                          [](nido::NidoScreen& screen) {
                              screen.mostrarOpcionesNido(QStringLiteral("Nido Cripto 1"), true);
                          })
            << QStringList();
        QTest::newRow("nest: payment confirmation")
            << nestDialog("confirmarPagoDialog",
                          [](nido::NidoScreen& screen) {
                              screen.confirmarPago(QStringLiteral("Nido Cripto 1"), 0.01);
                          })
            << QStringList();
        QTest::newRow("nest: enter a hash")
            << nestDialog("ingresarHashDialog",
                          [](nido::NidoScreen& screen) { screen.ingresarHash(QString()); })
            << QStringList();
        QTest::newRow("nest: payment confirmed")
            << nestDialog("pagoConfirmadoDialog",
                          [](nido::NidoScreen& screen) {
                              screen.mostrarPagoConfirmado(kHash, true, kHash);
                          })
            << QStringList();
        QTest::newRow("nest: payment pending")
            << nestDialog("pagoPendienteDialog",
                          [](nido::NidoScreen& screen) { screen.mostrarPagoPendiente(kHash); })
            << QStringList();
        QTest::newRow("nest: add an endpoint")
            << nestDialog("agregarRpcDialog",
                          [](nido::NidoScreen& screen) {
                              (new nido::AgregarRpcDialog(&screen, screen.state()))->present();
                          })
            << QStringList();
        QTest::newRow("nest: delete an endpoint")
            << nestDialog("confirmarEliminacionDialog",
                          [](nido::NidoScreen& screen) {
                              screen.confirmarEliminacionRpc(QStringLiteral("https://mio.example"));
                          })
            << QStringList();
        QTest::newRow("nest: restore from the 12 words")
            << nestDialog("restaurarBilleteraDialog",
                          [](nido::NidoScreen& screen) { screen.pedirFraseRecuperacion(); })
            << QStringList();
        QTest::newRow("nest: search after a restore")
            << nestDialog("buscarTrasRestaurarDialog",
                          [](nido::NidoScreen& screen) { screen.ofrecerBusquedaTrasRestaurar(); })
            << QStringList();
        QTest::newRow("nest: withdrawal form")
            << nestDialog("retirarBnbDialog",
                          [](nido::NidoScreen& screen) { screen.pedirRetiro(kRetiroFormulario); })
            << QStringList();
        QTest::newRow("nest: withdrawal confirmation")
            << nestDialog("confirmarRetiroDialog",
                          [](nido::NidoScreen& screen) { screen.confirmarRetiro(kRetiro); })
            << QStringList();
        QTest::newRow("nest: withdrawal result")
            << nestDialog("retiroResultadoDialog",
                          [](nido::NidoScreen& screen) {
                              // The outcome, the hash and the order, in that order. Confirmed is
                              // the one outcome this row walks.
                              screen.mostrarRetiro(
                                  {nido::WithdrawalResult::Outcome::Confirmed, kHash, kRetiro});
                          })
            << QStringList();
        QTest::newRow("history screen while it reads") << Opener([](GameOnFakes& game) -> QWidget* {
            nido::NidoScreen* screen = pushed(game, game.nido());
            // The history button is pressed only after the wallet block is there. The opener then
            // returns as soon as the history screen exists, without waiting for its reading to
            // end, because the state during reading is the one to walk.
            waitFor([&] { return screen->findChild<QWidget*>("walletBlock") != nullptr; }, 5000);
            screen->findChild<QPushButton*>("historialButton")->click();
            waitFor([&] { return game.window.findChild<QWidget*>("historialScreen") != nullptr; });
            return game.window.findChild<QWidget*>("historialScreen");
        }) << QStringList();
        // Returned straight after the push, with no stored choice to hide the welcome notice, so
        // the notice's own controls are walked here.
        QTest::newRow("basket screen under its welcome notice")
            << Opener([](GameOnFakes& game) -> QWidget* { return pushed(game, game.canastas()); })
            << QStringList();
        QTest::newRow("basket screen") << Opener([](GameOnFakes& game) -> QWidget* {
            // The stored choice must be there before the screen is created. This store holds text,
            // hence "true" as a string.
            game.basket.store->values().insert(QStringLiteral("noMostrarMensajeBienvenida"),
                                               QStringLiteral("true"));
            canastas::CanastasScreen* screen = pushed(game, game.canastas());
            // Waits until the notice is gone, so the walk covers the basket screen without it.
            waitFor([&] { return !screen->findChild<QWidget*>("bienvenidaOverlay")->isVisible(); });
            return screen;
        }) << QStringList();
        QTest::newRow("basket: entry confirmation")
            << basketDialog("confirmarEntradaDialog",
                            [](canastas::CanastasScreen& screen) { screen.confirmarEntrada(4, 3); })
            << QStringList();
        QTest::newRow("basket: message")
            << basketDialog("mensajeDialog",
                            [](canastas::CanastasScreen& screen) {
                                // Title, text and colour are arbitrary; the row is about the
                                // controls the message dialog brings along.
                                screen.mostrarDialogo(QStringLiteral("Información"),
                                                      QStringLiteral("Texto"), ui::theme::kBlack);
                            })
            << QStringList();
        QTest::newRow("basket: entry sent")
            << basketDialog("entradaEnviadaDialog",
                            [](canastas::CanastasScreen& screen) { screen.entradaEnviada(kHash); })
            << QStringList();
        QTest::newRow("incubator under its notice")
            << Opener([](GameOnFakes& game) -> QWidget* { return pushed(game, game.incubadora()); })
            << QStringList();
        QTest::newRow("incubator: information dialog") << Opener([](GameOnFakes& game) -> QWidget* {
            // The same key as for the basket screen, but kept as a bool in the preferences of the
            // draw fakes. Setting one does not set the other.
            game.draw.preferences->setBool(QStringLiteral("noMostrarMensajeBienvenida"), true);
            incubadora::Incubadora* screen = pushed(game, game.incubadora());
            // The notice state is polled before the click, so the information dialog is opened
            // from an incubator that is no longer under its notice.
            waitFor([&] { return !screen->state().mostrarMensaje(); });
            screen->findChild<QPushButton*>("informacionButton")->click();
            return dialogNamed(game, "informacionDialog");
        }) << QStringList();
        QTest::newRow("incubator: exit dialog") << Opener([](GameOnFakes& game) -> QWidget* {
            // An empty page goes underneath first, so the incubator has something to go back to.
            // The pop then brings up the exit dialog, which is what this row walks.
            game.stack->push(new QWidget);
            pushed(game, game.incubadora());
            game.stack->pop();
            return dialogNamed(game, "salirDialog");
        }) << QStringList();
        // The check itself: a symbol-only button nobody named is caught.
        QTest::newRow("a symbol-only button without a name")
            << Opener([](GameOnFakes& game) -> QWidget* {
                   auto* page = new QWidget;
                   auto* copy =
                       ui::theme::textButton(QStringLiteral("📋"), ui::theme::kYellow, page);
                   // The object name is part of the reported line, so it has to match the expected
                   // text: class QPushButton, name copiar, then the button's symbol in quotes.
                   copy->setObjectName(QStringLiteral("copiar"));
                   return pushed(game, page);
               })
            << QStringList{QStringLiteral("QPushButton copiar \"📋\"")};
    }

    void everyControlHasAName() {
        QFETCH(Opener, open);
        QFETCH(QStringList, unnamed);
        // Built anew for each row, so preferences, stored choices and open dialogs of one row
        // cannot reach the next.
        GameOnFakes game;
        QWidget* root = open(game);
        QVERIFY(root);
        QTest::qWait(50); // what comes a turn later (the nest's wallet block) is built
        // Joined into one string so that a failure shows the nameless controls together. The order
        // is that of findChildren, which matters once a row expects more than one.
        QCOMPARE(unnamedControls(root).join(QStringLiteral("; ")),
                 unnamed.join(QStringLiteral("; ")));
    }
};

QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"
