/*
 * Opens the app's dialogs over a shown window, acts on them as a user would, and checks the
 * answer, the focus, the layout and the painted colours. Dialogs made by askConfirmation and
 * showMessage are looked up in the window by object name, and their results arrive through
 * continuations that set a local variable. Closing is not assumed to be immediate, so the tests
 * keep the event loop running until the result is in or the dialog is gone. A dialog deletes
 * itself after closing, so a pointer kept beyond that point must be a QPointer.
 */
#include "app/ui/dialog.h"
#include "app/ui/dialogs.h"
#include "app/ui/progress_dialog.h"
#include "tests/app/shown_app_window.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <optional>

using cascalux::ui::askConfirmation;
using cascalux::ui::Dialog;
using cascalux::ui::DialogAnswer;
using cascalux::ui::ProgressDialog;
namespace theme = cascalux::ui::theme;

// Needed for the answer to be a test data column; it must stand at global scope, before the first
// addColumn that uses it.
Q_DECLARE_METATYPE(DialogAnswer)

namespace {

enum class Gesture { Yes, No, ClickOutside, ClickOnPanel, Escape };
enum class Kind { Plain, Progress, Message };

// Finds a dialog by object name at any depth below the window, giving it up to a second to appear.
// Returns null if it does not, so callers check the result before using it.
Dialog* openDialog(const QWidget& window, const QString& name) {
    if (!QTest::qWaitFor([&] { return window.findChild<Dialog*>(name) != nullptr; }, 1000)) {
        return nullptr;
    }
    return window.findChild<Dialog*>(name);
}

// Carries out one gesture on an open dialog. Yes and No look the button up by its label, so they
// only fit dialogs that have "Eliminar" and "Cancelar"; the other gestures work on any dialog with
// a panel.
void perform(Dialog* dialog, Gesture gesture) {
    QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("dialogPanel"));
    switch (gesture) {
    case Gesture::Yes:
        dialog->button(QStringLiteral("Eliminar"))->click();
        break;
    case Gesture::No:
        dialog->button(QStringLiteral("Cancelar"))->click();
        break;
    case Gesture::ClickOutside:
        // The dialog covers the whole window, so a point 3 pixels from its corner lies on the
        // dialog but beside the panel.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        break;
    case Gesture::ClickOnPanel:
        // The click is sent to the dialog itself, not to the panel, in the dialog's coordinates.
        // The dialog therefore has to tell by position that the point is on the panel.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, panel->geometry().topLeft() + QPoint(4, 4));
        break;
    case Gesture::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    }
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void confirmationTellsYesNoAndDismissedApart_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<DialogAnswer>("answer");
        QTest::newRow("yes button") << Gesture::Yes << DialogAnswer::Yes;
        QTest::newRow("no button") << Gesture::No << DialogAnswer::No;
        QTest::newRow("click outside") << Gesture::ClickOutside << DialogAnswer::Dismissed;
        QTest::newRow("escape") << Gesture::Escape << DialogAnswer::Dismissed;
    }

    // Runs one gesture through a whole confirmation: the dialog opens, nothing is answered yet,
    // the gesture closes it, and the answer reaches the continuation. Escape and a click outside
    // must give Dismissed, not No, so that callers can tell a refusal from a dialog that was just
    // closed.
    void confirmationTellsYesNoAndDismissedApart() {
        QFETCH(Gesture, gesture);
        QFETCH(DialogAnswer, answer);
        ShownAppWindow window;
        // Empty until the continuation runs, which keeps "no answer yet" apart from every real
        // answer. The continuation holds a reference to it, so it has to live until the dialog has
        // answered.
        std::optional<DialogAnswer> received;

        askConfirmation(&window, {.title = QStringLiteral("Confirmar eliminación"),
                                  .text = QStringLiteral("¿Seguro que deseas eliminar este RPC?"),
                                  .yesLabel = QStringLiteral("Eliminar"),
                                  .noLabel = QStringLiteral("Cancelar"),
                                  .objectName = QStringLiteral("deleteRpcDialog")})
            .then([&](DialogAnswer a) { received = a; });
        // A QPointer becomes null when the dialog is deleted, which the last check of this test
        // waits for.
        QPointer<Dialog> dialog = openDialog(window, QStringLiteral("deleteRpcDialog"));
        QVERIFY(dialog && dialog->isVisible());
        // Covering the whole window is what lets the dialog catch clicks meant for the page below.
        QCOMPARE(dialog->geometry(), window.rect());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                 QStringLiteral("Confirmar eliminación"));
        QVERIFY(!received);

        perform(dialog, gesture);

        QTRY_VERIFY(received.has_value());
        QCOMPARE(*received, answer);
        QTRY_VERIFY(dialog.isNull());
    }

    void aClickOnThePanelDoesNotDismiss() {
        ShownAppWindow window;
        auto* dialog = new Dialog(&window);
        dialog->setContent(new QLabel(QStringLiteral("texto")));
        dialog->addAction(QStringLiteral("Cerrar"), 0);
        dialog->present();

        perform(dialog, Gesture::ClickOnPanel);

        QVERIFY(dialog->isVisible());
    }

    void blocksTheScreenBelowForMouseAndKeyboard() {
        ShownAppWindow window;
        auto* below = new QPushButton(QStringLiteral("Nido Cripto 1"), &window);
        below->setGeometry(10, 10, 200, 40);
        below->show();
        auto* dialog = new Dialog(&window);
        dialog->addAction(QStringLiteral("Cancelar"), 0);
        dialog->addAction(QStringLiteral("Guardar"), 1);
        dialog->present();

        // The button's centre is (109, 29). The dialog must be the topmost widget there, or the
        // mouse would still reach the button.
        QCOMPARE(window.childAt(below->geometry().center()), dialog);
        // Five presses outnumber the two buttons, so the focus has to pass the last one and come
        // round again without leaving the dialog.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
            QVERIFY(dialog->isAncestorOf(window.focusWidget()));
        }
        // Going backwards is checked as well, since leaving by the first widget is a different way
        // out.
        QTest::keyClick(window.focusWidget(), Qt::Key_Backtab);
        QVERIFY(dialog->isAncestorOf(window.focusWidget()));
    }

    void progressDialogClosesOnlyFromCode() {
        ShownAppWindow window;
        QPointer<ProgressDialog> progress =
            new ProgressDialog(&window, QStringLiteral("Procesando pago..."));
        // A value that done(0) cannot produce, so an early close would be seen as a change from
        // 99.
        int result = 99;
        progress->open().then([&](int r) { result = r; });

        perform(progress, Gesture::ClickOutside);
        perform(progress, Gesture::Escape);
        // Closing may take a turn of the event loop, so the test waits a little; checking at once
        // could miss a dialog about to close.
        QTest::qWait(20);
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(result, 99);

        progress->setText(QStringLiteral("Esperando confirmación..."));
        QCOMPARE(progress->text(), QStringLiteral("Esperando confirmación..."));
        // The code passed to done() is the one the continuation of open() receives, and the dialog
        // then deletes itself.
        progress->done(0);
        QTRY_COMPARE(result, 0);
        QTRY_VERIFY(progress.isNull());
    }

    void shortContentShowsWhole() {
        ShownAppWindow window;
        askConfirmation(&window, {.title = QStringLiteral("Confirmar eliminación"),
                                  .text = QStringLiteral("¿Seguro que deseas eliminar este "
                                                         "RPC?\n\nhttps://bsc.example/rpc"),
                                  .yesLabel = QStringLiteral("Eliminar"),
                                  .noLabel = QStringLiteral("Cancelar")});
        // No object name was given above, so the dialog goes by its default one.
        Dialog* dialog = openDialog(window, QStringLiteral("confirmationDialog"));
        QVERIFY(dialog);
        // Lets the layout settle first; the scroll range is only meaningful once the content has
        // its final size.
        QTest::qWait(10);
        // A maximum of 0 means there is nothing to scroll, so the whole text is in view.
        QCOMPARE(dialog->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
        dialog->button(QStringLiteral("Cancelar"))->click();
        QTRY_VERIFY(!window.findChild<Dialog*>());
    }

    void longContentScrollsInsideTheWindow() {
        ShownAppWindow window;
        auto* dialog = new Dialog(&window);
        // Two hundred lines are far taller than the 750 pixel window, so the panel has to limit
        // its height and scroll.
        dialog->setContent(new QLabel(QStringLiteral("línea\n").repeated(200)));
        dialog->addAction(QStringLiteral("Cerrar"), 0);
        dialog->present();

        const QRect panel = dialog->findChild<QWidget*>(QStringLiteral("dialogPanel"))->geometry();
        QVERIFY(window.rect().contains(panel));
        // Stricter than the check before it, which a panel as tall as the window would still pass.
        QVERIFY(panel.height() < 750);
        QVERIFY(dialog->button(QStringLiteral("Cerrar"))->isVisible());
    }

    // The panel's own colour shows beside the content and behind it.
    void panelTakesItsBackground_data() {
        QTest::addColumn<Kind>("kind");
        // Empty means that no background is set, so the row checks the default colour.
        QTest::addColumn<std::optional<QRgb>>("asked");
        QTest::addColumn<QRgb>("painted");
        QTest::newRow("dialog") << Kind::Plain << std::optional<QRgb>() << theme::kBlack;
        QTest::newRow("blue dialog") << Kind::Plain << std::optional(theme::kBlue) << theme::kBlue;
        QTest::newRow("progress") << Kind::Progress << std::optional<QRgb>() << theme::kBlack;
        QTest::newRow("blue progress")
            << Kind::Progress << std::optional(theme::kBlue) << theme::kBlue;
        QTest::newRow("blue message")
            << Kind::Message << std::optional(theme::kBlue) << theme::kBlue;
    }

    // Builds one kind of dialog, gives it its colour and compares two pixels of the grabbed panel
    // with it. The content is a separate widget inside a scroll area and could paint a background
    // of its own, so one pixel beside it would not be enough.
    void panelTakesItsBackground() {
        QFETCH(Kind, kind);
        QFETCH(std::optional<QRgb>, asked);
        QFETCH(QRgb, painted);
        ShownAppWindow window;
        window.setStyleSheet(theme::styleSheet()); // as the app's pages are styled
        Dialog* dialog = nullptr;
        switch (kind) {
        case Kind::Plain:
            dialog = new Dialog(&window);
            dialog->setContent(new QLabel(QStringLiteral("Selecciona una opción para continuar.")));
            dialog->addAction(QStringLiteral("Cancelar"), 0);
            break;
        case Kind::Progress:
            dialog = new ProgressDialog(&window, QStringLiteral("⏳ Procesando pago..."));
            break;
        case Kind::Message:
            // A message takes its colour as an argument when it is made, so setBackground is
            // skipped for it further down.
            cascalux::ui::showMessage(&window, QStringLiteral("Saldo insuficiente"),
                                      QStringLiteral("⛽ Deposita un poco más de BNB."),
                                      QStringLiteral("Cerrar"), QStringLiteral("messageDialog"),
                                      painted);
            dialog = openDialog(window, QStringLiteral("messageDialog"));
            break;
        }
        QVERIFY(dialog);
        if (asked && kind != Kind::Message) {
            dialog->setBackground(QColor::fromRgba(*asked));
        }
        dialog->present();
        QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("dialogPanel"));
        QWidget* content = dialog->findChild<QScrollArea*>()->widget();
        QTest::qWait(10);

        // Only the panel is grabbed, so image coordinates start at its corner, and the content's
        // point has to be mapped to the panel.
        const QImage image = panel->grab().toImage();
        // Beside the content, inside the frame.
        QCOMPARE(image.pixelColor(8, image.height() / 2), QColor::fromRgba(painted));
        // Behind the content: its right end, which the short text leaves free.
        const QPoint behind =
            content->mapTo(panel, QPoint(content->width() - 2, content->height() / 2));
        // This point is 2 pixels in from the content's right edge, at half its height. The text
        // must stay short enough not to reach it.
        QCOMPARE(image.pixelColor(behind), QColor::fromRgba(painted));
        dialog->done(0);
        QTRY_VERIFY(!window.findChild<Dialog*>());
    }

    // Titles and texts carry outside values (URLs, node messages): they never turn into markup.
    void titlesAndTextsShowLiterally() {
        ShownAppWindow window;
        const QString title = QStringLiteral("<b>RPC</b>");
        const QString text = QStringLiteral("¿Seguro que deseas eliminar este RPC?\n\n"
                                            "https://x.example/<img src=\"y.png\">");
        askConfirmation(&window, {.title = title,
                                  .text = text,
                                  .yesLabel = QStringLiteral("Eliminar"),
                                  .noLabel = QStringLiteral("Cancelar")});
        Dialog* dialog = openDialog(window, QStringLiteral("confirmationDialog"));
        QVERIFY(dialog);
        // Both dialogs are open at once from here on; distinct object names keep the lookups below
        // apart.
        auto* progress = new ProgressDialog(&window, text);
        progress->present();
        for (const QLabel* label : {dialog->findChild<QLabel*>(QStringLiteral("dialogTitle")),
                                    dialog->findChild<QLabel*>(QStringLiteral("dialogText")),
                                    progress->findChild<QLabel*>(QStringLiteral("progressText"))}) {
            QVERIFY(label->text() == title || label->text() == text);
            // text() returns the raw string whether or not it is rendered as markup, so this
            // format check is the one that rules markup out.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        dialog->button(QStringLiteral("Cancelar"))->click();
        progress->done(0);
        // Searching without a name matches any dialog, so both have to be gone before the window
        // is destroyed.
        QTRY_VERIFY(!window.findChild<Dialog*>());
    }

    void showMessageResumesWhenClosed() {
        ShownAppWindow window;
        bool closed = false;
        cascalux::ui::showMessage(&window, QStringLiteral("⚠️ Información importante"),
                                  QStringLiteral("💳 texto"))
            .then([&] { closed = true; });
        Dialog* dialog = openDialog(window, QStringLiteral("messageDialog"));
        QVERIFY(dialog);
        // The continuation must not run while the message is still open; without this check, one
        // that resumed at once would pass too.
        QVERIFY(!closed);
        dialog->button(QStringLiteral("Cerrar"))->click();
        QTRY_VERIFY(closed);
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
