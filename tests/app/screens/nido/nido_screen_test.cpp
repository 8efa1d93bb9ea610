// The nest screen on real widgets (offscreen): its states, texts, boxes and RPC panel.
#include "app/game/balance_text.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/screens/nido/nido_texts.h"
#include "app/ui/content_column.h"
#include "app/ui/dialog.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/scroll_page.h"
#include "nido_harness.h"
#include "tests/app/covered_screen.h"
#include "tests/app/shown_app_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;

namespace {

// 10^15 wei. One BNB is 10^18 wei, so this is 0.001 BNB, and ten of them make the 0.010 BNB seen
// on a button.
const Wei kMilliBnb("1000000000000000");

// Looks through all descendants by type and object name. Most callers use the result unchecked, so
// the warning names the missing widget before a null pointer is followed. Tests that expect a
// widget to be absent call findChild directly.
template <typename T> T* find(const QWidget& root, const QString& name) {
    T* child = root.findChild<T*>(name);
    if (!child) {
        qWarning() << "no widget named" << name;
    }
    return child;
}

// Nest buttons are numbered from 1, not 0.
QPushButton* nidoButton(const QWidget& screen, int nido) {
    return find<QPushButton>(screen, QStringLiteral("nidoButton%1").arg(nido));
}

// Waits up to two seconds for the dialog and returns null if it does not come. Dialogs live on the
// window, so the screen itself can be passed only when it is its own window.
ui::Dialog* openDialog(const QWidget& window, const QString& name) {
    if (!QTest::qWaitFor([&] { return window.findChild<ui::Dialog*>(name) != nullptr; }, 2000)) {
        qWarning() << "no dialog named" << name;
    }
    return window.findChild<ui::Dialog*>(name);
}

// Gives an empty text when no notice is shown, so a comparison fails with a readable message.
QString noticeText(const QWidget& window) {
    auto* notice = window.findChild<QLabel*>(QStringLiteral("notice"));
    return notice ? notice->text() : QString();
}

// The visible label texts of the widget, top to bottom and left to right on screen.
QStringList labelTexts(const QWidget& root) {
    QTest::qWait(50); // lets the layouts place what was just built
    QList<std::pair<QPoint, QString>> placed;
    for (QLabel* label : root.findChildren<QLabel*>()) {
        // Visibility is judged relative to the root, so labels in hidden parts are left out
        // wherever the root itself stands.
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) {
            // Without the zero-width spaces that let long values wrap.
            placed.append({label->mapTo(&root, QPoint(0, 0)), label->text().remove(QChar(0x200B))});
        }
    }
    // findChildren follows the object tree, not the layout, so the labels are sorted by y and then
    // x: (10, 40), (200, 40), (0, 60) is already in order. The stable sort keeps labels at the
    // same point in tree order.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    QStringList texts;
    for (const auto& [at, text] : placed) {
        texts.append(text);
    }
    return texts;
}

// A screen on a harness; shown at the window size the game is played at, on its own or
// filling a window.
struct ScreenHarness : NidoHarness {
    // Set up the fakes before this call, because the screen starts loading as it is built. A given
    // window must outlive the harness, so declare it first: the harness owns the screen although
    // the window is its parent, and a window destroyed earlier would delete the screen too.
    NidoScreen& open(QWidget* window = nullptr) {
        screen = std::make_unique<NidoScreen>(dependencies, window);
        if (window) {
            (new QVBoxLayout(window))->addWidget(screen.get());
        } else {
            screen->resize(450, 750);
            screen->show();
        }
        return *screen;
    }
    // Being a member of the derived struct, the screen is destroyed before the base harness and
    // the fakes it works with.
    std::unique_ptr<NidoScreen> screen;
};

// Adds the endpoint through the add dialog, as the player does.
void addEndpoint(const NidoScreen& screen, const QString& url) {
    find<QPushButton>(screen, "agregarRpcButton")->click();
    // The dialog is looked for on the window, which is not the screen itself when the screen fills
    // a window.
    ui::Dialog* dialog = openDialog(*screen.window(), QStringLiteral("agregarRpcDialog"));
    // Typing adds to whatever the field already holds, so the texts of an earlier dismissed dialog
    // must be gone by now.
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("url")), url);
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("chainId")), "56");
    dialog->button(QStringLiteral("Guardar"))->click();
    // The dialog closes when the endpoint has been accepted. A failed check here returns from this
    // helper alone, not from the test that called it.
    QTRY_VERIFY(!screen.window()->findChild<ui::Dialog*>(QStringLiteral("agregarRpcDialog")));
}

} // namespace

// Loading, dialogs and endpoint switches finish in the event loop. The tests therefore wait with
// the QTRY checks for what should happen, and let the loop run for a short while before they check
// that something did not happen.
class NidoScreenTest : public QObject {
    Q_OBJECT

private slots:
    void formats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("button");
        // The same value is rounded to four decimals for the balance and to three for the button:
        // 0.123456 becomes 0.1235 and 0.123.
        QTest::newRow("0.123456") << 0.123456 << "Balance: 0.1235 BNB"
                                  << "Nido Cripto 1 (0.123 BNB)";
        QTest::newRow("0.01") << 0.01 << "Balance: 0.0100 BNB"
                              << "Nido Cripto 1 (0.010 BNB)";
        QTest::newRow("1") << 1.0 << "Balance: 1.0000 BNB"
                           << "Nido Cripto 1 (1.000 BNB)";
        // A balance of zero is a known value and is shown as a number. The dashes are kept for a
        // balance that is not known.
        QTest::newRow("0") << 0.0 << "Balance: 0.0000 BNB"
                           << "Nido Cripto 1 (0.000 BNB)";
    }

    void formats() {
        QFETCH(double, value);
        QFETCH(QString, balance);
        QFETCH(QString, button);
        QCOMPARE(game::balanceText(value), balance);
        QCOMPARE(nidoButtonText(QStringLiteral("Nido Cripto 1"), value), button);
        QCOMPARE(game::balanceText(std::nullopt), QStringLiteral("Balance: --"));
    }

    void loadingThenNoWallet() {
        ScreenHarness h;
        h.chain->failingNido = 1; // no prices from the chain
        NidoScreen& screen = h.open();
        // Checked straight after opening, before the event loop has had a chance to finish the
        // loading.
        QVERIFY(screen.state().isLoading());
        QVERIFY(!find<QPushButton>(screen, "generarBilleteraButton")->isEnabled());
        for (int nido = 1; nido <= 3; ++nido) {
            QVERIFY(!nidoButton(screen, nido)->isEnabled());
        }
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("walletBlock")));

        QTRY_VERIFY(!screen.state().isLoading());
        // Without a wallet, loading frees the generate button alone; the nest buttons and the hash
        // search need a wallet and stay disabled.
        QVERIFY(find<QPushButton>(screen, "generarBilleteraButton")->isEnabled());
        QVERIFY(!nidoButton(screen, 1)->isEnabled());
        QVERIFY(!find<QPushButton>(screen, "buscarHashesButton")->isEnabled());
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("walletBlock")));
        // The balance label exists but is hidden, whereas the wallet block is not built at all.
        // That is why one is tested for visibility and the other for presence.
        QVERIFY(!find<QLabel>(screen, "balanceLabel")->isVisibleTo(&screen));
        // The buttons still show prices although the chain gave none: these are the values used in
        // that case.
        QCOMPARE(nidoButton(screen, 1)->text(), QStringLiteral("Nido Cripto 1 (0.010 BNB)"));
        QCOMPARE(nidoButton(screen, 2)->text(), QStringLiteral("Nido Cripto 2 (0.020 BNB)"));
        QCOMPARE(nidoButton(screen, 3)->text(), QStringLiteral("Nido Cripto 3 (0.030 BNB)"));
    }

    void generatingShowsTheWallet() {
        ScreenHarness h;
        h.chain->balance = kMilliBnb * 123456 / 1000; // 0.123456 BNB
        // Nest 2 costs 0.025 here, not the 0.020 shown when the chain gives no prices, so its
        // button text proves that the chain's price is used.
        h.chain->prices = {{1, kMilliBnb * 10}, {2, kMilliBnb * 25}, {3, kMilliBnb * 30}};
        NidoScreen& screen = h.open();
        QTRY_VERIFY(!screen.state().isLoading());
        QCOMPARE(nidoButton(screen, 2)->text(), QStringLiteral("Nido Cripto 2 (0.025 BNB)"));
        find<QPushButton>(screen, "generarBilleteraButton")->click();
        QTRY_VERIFY(screen.findChild<QWidget*>(QStringLiteral("walletBlock")));
        QTRY_COMPARE(find<QLabel>(screen, "balanceLabel")->text(),
                     QStringLiteral("Balance: 0.1235 BNB"));
        QVERIFY(find<QLabel>(screen, "balanceLabel")->isVisibleTo(&screen));
        // The contract address is shortened to its first six and last four characters.
        QCOMPARE(find<QLabel>(screen, "contractLabel")->text(),
                 QStringLiteral("Contrato: 0xe7f1...0512"));
        // The reverse of the state without a wallet: generating is now disabled, while the nests
        // and the hash search are open.
        QVERIFY(!find<QPushButton>(screen, "generarBilleteraButton")->isEnabled());
        for (int nido = 1; nido <= 3; ++nido) {
            QVERIFY(nidoButton(screen, nido)->isEnabled());
        }
        QVERIFY(find<QPushButton>(screen, "buscarHashesButton")->isEnabled());
        // The address and the ID are compared whole, which works because labelTexts removes the
        // zero-width spaces that the labels hold.
        const QStringList shown = labelTexts(screen);
        QVERIFY(shown.contains(*screen.state().publicAddress()));
        QVERIFY(shown.contains(*screen.state().userId()));
        // Secrets only inside their opened boxes.
        QVERIFY(!shown.contains(*screen.state().mnemonic()));
        QVERIFY(!shown.contains(*screen.state().privateKey()));
    }

    void protectedBoxesOpenCopyAndStartClosed() {
        ScreenHarness h;
        h.storeWallet();
        NidoScreen& screen = h.open();
        QTRY_VERIFY(screen.findChild<QWidget*>(QStringLiteral("walletBlock")));
        // The box is looked up anew at each use, as opening it changes the widgets inside and a
        // kept pointer could be stale.
        auto box = [&] {
            return find<QWidget>(screen, "mnemonicBox");
        };
        // A closed box shows a lock and offers no copy button, so the secret has to be opened
        // before it can be copied.
        QVERIFY(box()->findChild<QLabel*>(QStringLiteral("lock")));
        QVERIFY(!box()->findChild<QPushButton*>(QStringLiteral("copyButton")));
        QCOMPARE(box()->findChild<QPushButton*>(QStringLiteral("toggleButton"))->text(),
                 QStringLiteral("Ver"));

        box()->findChild<QPushButton*>(QStringLiteral("toggleButton"))->click();
        QTRY_COMPARE(box()->findChild<QPushButton*>(QStringLiteral("toggleButton"))->text(),
                     QStringLiteral("Ocultar"));
        // The value is read from the property, not from the label's text, which may contain
        // zero-width spaces for wrapping.
        QCOMPARE(box()->findChild<QLabel*>(QStringLiteral("value"))->property("value").toString(),
                 h.store->values().value(QStringLiteral("mnemonic")));
        box()->findChild<QPushButton*>(QStringLiteral("copyButton"))->click();
        // The clipboard must get the stored words exactly, without the spaces added for display.
        QCOMPARE(QApplication::clipboard()->text(), h.store->values().value("mnemonic"));
        QCOMPARE(noticeText(screen), QStringLiteral("Copiado al portapapeles"));
        // The private key stays closed.
        QVERIFY(find<QWidget>(screen, "privateKeyBox")->findChild<QLabel*>(QStringLiteral("lock")));

        // A second screen on the same store stands for leaving and coming back. Both the harness's
        // own pointer and the one handed to the screen have to be replaced. The box opened before
        // is closed again, so that choice is not kept with the wallet.
        ScreenHarness again;
        again.store = h.store;
        again.dependencies.secureStore = h.store;
        NidoScreen& reopened = again.open();
        QTRY_VERIFY(reopened.findChild<QWidget*>(QStringLiteral("walletBlock")));
        QVERIFY(find<QWidget>(reopened, "mnemonicBox")->findChild<QLabel*>(QStringLiteral("lock")));
    }

    void aRecordWithMissingTextsShowsDashes() {
        ScreenHarness h;
        // One stored text is enough for the wallet block to appear. The others are shown as
        // dashes, and with no public address stored there is no balance to show either.
        h.store->values()[QStringLiteral("mnemonic")] = QStringLiteral("only words");
        NidoScreen& screen = h.open();
        QTRY_VERIFY(screen.findChild<QWidget*>(QStringLiteral("walletBlock")));
        QCOMPARE(find<QWidget>(screen, "userIdBox")
                     ->findChild<QLabel*>("value")
                     ->property("value")
                     .toString(),
                 QStringLiteral("--"));
        QVERIFY(!find<QLabel>(screen, "balanceLabel")->isVisibleTo(&screen));
    }

    void textsInOrder() {
        ScreenHarness h;
        h.storeWallet();
        NidoScreen& screen = h.open();
        QTRY_VERIFY(screen.findChild<QWidget*>(QStringLiteral("walletBlock")));
        // This collects labels, not buttons, so the expected list leaves out button captions.
        const QStringList shown = labelTexts(screen);
        const QStringList expected{
            texts::kTitle,
            texts::kBienvenida,
            texts::kPasos,
            texts::kAdvertenciaPalabras,
            texts::kAdvertenciaPersonal,
            QStringLiteral("12 Palabras de Recuperación:"),
            QStringLiteral("Clave Privada:"),
            QStringLiteral("Dirección Pública:"),
            QStringLiteral("ID de Usuario:"),
            QStringLiteral("Firma del ID:"),
            QStringLiteral("Depositar"),
            QStringLiteral("Cómo Retirar"),
            texts::kRetiroTexto,
            QStringLiteral("ADVERTENCIA"),
            texts::kRetiroAdvertencia,
            QStringLiteral("Cambiar RPC"),
            texts::kAvisoRpc,
            QStringLiteral("Elegir RPC"),
            QStringLiteral("RPC actual"),
            QStringLiteral("URL: ") + kBuiltIn.first(),
            QStringLiteral("ChainID: 56"),
            QStringLiteral("Selecciona tu Nido:"),
        };
        qsizetype at = 0;
        for (const QString& text : expected) {
            // Each search starts at the place of the text before it, so a text that appears only
            // further up gives -1 and fails. Labels in between that are not listed do no harm.
            at = shown.indexOf(text, at);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + text));
        }
        // This heading belongs to endpoints the player has added, and here there are none.
        QVERIFY(!shown.contains(QStringLiteral("RPCs agregados:")));
        // The warning's colour comes from the palette, so it can be checked without rendering the
        // screen.
        QCOMPARE(find<QWidget>(screen, "advertencia")->palette().color(QPalette::WindowText),
                 QColor(ui::theme::kRed));
        auto* page = screen.findChild<ui::ScrollPage*>();
        QCOMPARE(page->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The content stops growing at 600 pixels, however wide the window is.
        QCOMPARE(page->column()->maximumWidth(), 600);
    }

    void informationDialog() {
        ScreenHarness h;
        NidoScreen& screen = h.open();
        find<QPushButton>(screen, "informacionButton")->click();
        ui::Dialog* dialog = openDialog(screen, QStringLiteral("informacionDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                 QStringLiteral("⚠️ Información importante"));
        const QString text = dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text();
        QCOMPARE(text, texts::kInformacion);
        // Paragraphs are separated by a blank line, so splitting there counts them. The check
        // below reads the second, at index 1, whose ending must name the restore and search
        // buttons as the player sees them.
        QCOMPARE(text.split(QStringLiteral("\n\n")).size(), 8);
        QVERIFY(text.split(QStringLiteral("\n\n"))
                    .at(1)
                    .endsWith(QStringLiteral(
                        "Si los perdiste, restaura tu billetera con “🔑 Restaurar con mis 12 "
                        "palabras” y recupera sus Hashes sin usar con “🔎 Buscar mis Hashes en "
                        "la Blockchain”.")));
        dialog->button(QStringLiteral("Cerrar"))->click();
        // The dialog goes away in the event loop, not within the click, so its end has to be
        // waited for.
        QTRY_VERIFY(!screen.findChild<ui::Dialog*>(QStringLiteral("informacionDialog")));
    }

    void addDialogKeepsTextsWhenDismissedAndAddsOnSave() {
        ScreenHarness h;
        NidoScreen& screen = h.open();
        QTRY_VERIFY(screen.state().hasChainClient());
        find<QPushButton>(screen, "agregarRpcButton")->click();
        ui::Dialog* dialog = openDialog(screen, QStringLiteral("agregarRpcDialog"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("url"))->placeholderText(),
                 QStringLiteral("https://..."));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("url")),
                         QStringLiteral("https://mine.example/"));
        // Dismissing is neither saving nor cancelling: the typed URL is kept and must be back when
        // the dialog is opened again.
        dialog->dismiss();
        QTRY_VERIFY(!screen.findChild<ui::Dialog*>(QStringLiteral("agregarRpcDialog")));

        find<QPushButton>(screen, "agregarRpcButton")->click();
        dialog = openDialog(screen, QStringLiteral("agregarRpcDialog"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("url"))->text(),
                 QStringLiteral("https://mine.example/"));
        // The chain ID is still empty, and it is checked first. The refusal must leave the dialog
        // open with its texts, so that below only the missing field has to be typed.
        dialog->button(QStringLiteral("Guardar"))->click();
        QCOMPARE(noticeText(screen),
                 QStringLiteral("❌ Solo se permiten RPC de BNB Chain Mainnet (Chain ID 56)."));
        QVERIFY(screen.findChild<ui::Dialog*>(QStringLiteral("agregarRpcDialog")));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("chainId")), "56");
        dialog->button(QStringLiteral("Guardar"))->click();
        QTRY_VERIFY(!screen.findChild<ui::Dialog*>(QStringLiteral("agregarRpcDialog")));
        // The URL was typed with a trailing slash, which is cut before it is stored and shown.
        QTRY_COMPARE(find<QLabel>(screen, "rpcActualUrl")->text(),
                     QStringLiteral("URL: https://mine.example"));
        QVERIFY(labelTexts(screen).contains(QStringLiteral("RPCs agregados:")));
        // One delete button for ten endpoints: the built-in ones offer none.
        QCOMPARE(screen.findChildren<QPushButton*>(QStringLiteral("eliminarRpcButton")).size(), 1);
        QCOMPARE(find<QComboBox>(screen, "elegirRpc")->currentText(),
                 QStringLiteral("https://mine.example"));

        // Deleting the endpoint in use selects the first one.
        find<QPushButton>(screen, "eliminarRpcButton")->click();
        dialog = openDialog(screen, QStringLiteral("confirmarEliminacionDialog"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(),
                 QStringLiteral("¿Seguro que deseas eliminar este RPC?\n\nhttps://mine.example"));
        dialog->button(QStringLiteral("Eliminar"))->click();
        // The label changes when the switch to the first endpoint is done, which is some time
        // after the click.
        QTRY_COMPARE(find<QLabel>(screen, "rpcActualUrl")->text(),
                     QStringLiteral("URL: ") + kBuiltIn.first());
        // The last added endpoint is gone, so the heading goes with it.
        QVERIFY(!labelTexts(screen).contains(QStringLiteral("RPCs agregados:")));
    }

    // Only the player's choice from the open list switches: building the panel, keys and the
    // wheel on the closed chooser do not.
    void theChooserSwitchesOnlyOnAChoiceFromItsList() {
        ScreenHarness h;
        NidoScreen& screen = h.open();
        QTRY_VERIFY(screen.state().hasChainClient());
        QTRY_COMPARE(find<QComboBox>(screen, "elegirRpc")->count(), 9);
        auto* combo = find<QComboBox>(screen, "elegirRpc");
        QCOMPARE(combo->currentText(), kBuiltIn.first());
        // A single client shows that filling the chooser and setting its current entry did not
        // count as a choice.
        QCOMPARE(h.clientUrls, QStringList{kBuiltIn.first()});

        combo->setFocus();
        // A closed combo box normally moves its selection on these keys, which would switch the
        // endpoint without the list having been opened.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
            QTest::keyClick(combo, key);
        }
        // Typing a letter normally jumps to the next entry that begins with it, and "h" begins the
        // https URLs.
        QTest::keyClicks(combo, QStringLiteral("h"));
        // An angle of -120 is one wheel notch down, normally enough to move a combo box by one
        // entry. The event is sent straight to the widget, so no real pointer is needed.
        QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        // A switch would finish in the event loop, so the loop has to run before its absence means
        // anything.
        QTest::qWait(20);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(h.clientUrls.size(), 1);
        QCOMPARE(find<QLabel>(screen, "rpcActualUrl")->text(),
                 QStringLiteral("URL: ") + kBuiltIn.first());

        // Space opens the list and is the way in for keyboard users, so it must not be blocked
        // along with the other keys.
        QTest::keyClick(combo, Qt::Key_Space);
        QAbstractItemView* list = combo->view();
        QTRY_VERIFY(list->isVisible());
        // Five steps from entry 0 highlight entry 5. Moving the highlight is not a choice yet, so
        // the number of clients stays at one until Return.
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        QCOMPARE(h.clientUrls.size(), 1);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(find<QLabel>(screen, "rpcActualUrl")->text(),
                     QStringLiteral("URL: ") + kBuiltIn.at(5));
        QCOMPARE(h.clientUrls.last(), kBuiltIn.at(5));
        // The chooser is looked up again because the panel may have been rebuilt by the switch.
        QCOMPARE(find<QComboBox>(screen, "elegirRpc")->currentIndex(), 5);
    }

    // Every text of the screen is plain text: an outside value never turns into markup.
    void everyLabelIsPlainText() {
        ScreenHarness h;
        h.storeWallet();
        NidoScreen& screen = h.open();
        QTRY_VERIFY(screen.findChild<QWidget*>(QStringLiteral("walletBlock")));
        // The box is opened so that the label with the secret value is among those checked.
        find<QWidget>(screen, "mnemonicBox")
            ->findChild<QPushButton*>(QStringLiteral("toggleButton"))
            ->click();
        QTRY_VERIFY(find<QWidget>(screen, "mnemonicBox")->findChild<QLabel*>("value"));
        const QList<QLabel*> labels = screen.findChildren<QLabel*>();
        // Guards against a check that passes because few or no labels were found.
        QVERIFY(labels.size() > 20);
        for (const QLabel* label : labels) {
            // By default a label guesses the format, and a value such as <b>x</b> would be drawn
            // as bold text.
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
        }
    }

    // The state may signal while it ends (its balance timer goes first): none of it reaches the
    // view, which is being taken down.
    // Covered by the next screen on the stack, the nest screen reads no balance; uncovered, it
    // reads it at once and then each period again.
    void aCoveredScreenReadsNoBalance() {
        // The plain harness is used because the screen goes onto a navigation stack here. It is
        // declared before the window that holds the stack, so its fakes are still there when the
        // window is destroyed.
        NidoHarness h;
        h.storeWallet();
        // Long enough for the wallet to be loaded at the first tick.
        h.dependencies.balanceRefreshPeriod = 400ms;
        ShownAppWindow window;
        auto* stack = new ui::NavigationStack;
        (new QVBoxLayout(&window))->addWidget(stack);
        stack->push(new NidoScreen(h.dependencies, nullptr));
        // Three reads show that the refresh repeats while the screen is visible; without that, a
        // pause could not be told from a timer that never ran.
        QTRY_VERIFY(h.chain->balanceReads.size() >= 3);
        checkCoveredScreenPausesItsReads(*stack, h.dependencies.balanceRefreshPeriod,
                                         [&h] { return h.chain->balanceReads.size(); });
    }

    // Uses the timer's destruction as a hook into the middle of the state's own, sends a change
    // signal from there, and looks whether the screen still reacts to it.
    void theEndOfTheScreenRendersNothing() {
        ScreenHarness h;
        NidoScreen& screen = h.open();
        QTRY_VERIFY(!screen.state().isLoading());
        // Kept as a plain QObject so that the cast below can tell how far destruction has gone: it
        // gives null once the NidoScreenState part has ended.
        QObject* state = &screen.state();
        auto* timer = state->findChild<QTimer*>();
        QVERIFY(timer);
        QLabel* balance = find<QLabel>(screen, "balanceLabel");
        bool signalled = false;
        bool rendered = false;
        QObject::connect(timer, &QObject::destroyed, [&] {
            // Only while the state is still whole.
            if (auto* ending = qobject_cast<NidoScreenState*>(state)) {
                // Rendering would overwrite this text, so finding it unchanged after the signal
                // shows that the screen did not react.
                balance->setText(QStringLiteral("sentinel"));
                emit ending->changed();
                signalled = true;
                rendered = balance->text() != QStringLiteral("sentinel");
            }
        });
        h.screen.reset();
        // Without this the test would also pass if the timer went too late for the signal to be
        // sent.
        QVERIFY(signalled);
        QVERIFY(!rendered);
    }

    // A dialog of the screen lives on the window: answered after the screen has gone, it
    // touches nothing of the screen or its state.
    void dialogsAnsweredAfterTheScreenHasGone_data() {
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("answer");
        QTest::newRow("add, Guardar") << "agregarRpcDialog"
                                      << "Guardar";
        QTest::newRow("add, Cancelar") << "agregarRpcDialog"
                                       << "Cancelar";
        QTest::newRow("delete, Eliminar") << "confirmarEliminacionDialog"
                                          << "Eliminar";
    }

    void dialogsAnsweredAfterTheScreenHasGone() {
        QFETCH(QString, dialogName);
        QFETCH(QString, answer);
        // Declared before the harness, so the window outlives the screen placed in it.
        ShownAppWindow window;
        ScreenHarness h;
        NidoScreen& screen = h.open(&window);
        QTRY_VERIFY(screen.state().hasChainClient());
        // Gives the delete rows an endpoint they can delete, and accounts for the second of the
        // two clients counted at the end.
        addEndpoint(screen, QStringLiteral("https://mine.example"));
        QTRY_COMPARE(screen.findChildren<QPushButton*>(QStringLiteral("eliminarRpcButton")).size(),
                     1);
        if (dialogName == QStringLiteral("agregarRpcDialog")) {
            find<QPushButton>(screen, "agregarRpcButton")->click();
            ui::Dialog* dialog = openDialog(window, dialogName);
            // The fields get a valid new endpoint, so a "Guardar" that still acted would show up
            // as a changed list or a third client.
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("url")),
                             QStringLiteral("https://other.example"));
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("chainId")), "56");
        } else {
            find<QPushButton>(screen, "eliminarRpcButton")->click();
        }
        // The guarded pointer turns null if the dialog is destroyed.
        QPointer<ui::Dialog> dialog = openDialog(window, dialogName);
        QVERIFY(dialog);
        // Taken while the screen still exists, so that the comparison below shows just what the
        // late answer did.
        const auto storedList = h.preferences->stringList(QStringLiteral("rpcList"));

        h.screen.reset();
        // Lets deletions and events left over from the screen's end run first, so that the answer
        // meets a screen that is fully gone.
        QTest::qWait(20);
        dialog->button(answer)->click();
        // Gives any late effect of the answer time to appear before its absence is checked.
        QTest::qWait(50);
        QCOMPARE(h.preferences->stringList(QStringLiteral("rpcList")), storedList);
        QCOMPARE(h.clientUrls.size(), 2); // the first endpoint, then the one added
    }

    void nestButtonOpensTheOptionsDialog() {
        ScreenHarness h;
        h.storeWallet();
        NidoScreen& screen = h.open();
        // Nest buttons are enabled once the stored wallet is loaded; a click before that would do
        // nothing.
        QTRY_VERIFY(nidoButton(screen, 2)->isEnabled());
        nidoButton(screen, 2)->click();
        // The guarded pointer becomes null when the dialog is deleted, which is how its end is
        // observed below without touching freed memory.
        QPointer<ui::Dialog> dialog = openDialog(screen, QStringLiteral("opcionesNidoDialog"));
        QVERIFY(dialog);
        dialog->button(QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(dialog.isNull());
    }
};

// Widgets need a full QApplication, which this main function creates before it runs the tests.
QTEST_MAIN(NidoScreenTest)
#include "nido_screen_test.moc"
