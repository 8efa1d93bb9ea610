// The nest screen's entry dialogs on real widgets (offscreen): texts, buttons, answers,
// dismissal, the enter-hash rules, the progress dialogs and the way on to the basket screen.
#include "app/screens/canastas/canastas_screen.h"
#include "app/screens/nido/nido_dialogs.h"
#include "app/ui/dialog.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/progress_dialog.h"
#include "app/ui/spinner.h"
#include "tests/app/shown_app_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <optional>

using namespace cascalux;
using namespace cascalux::nido;
namespace theme = cascalux::ui::theme;

namespace {

// Names the dialog a data row opens; start() turns each value into one call on NidoDialogs. The
// options dialog has two values because its text depends on whether a hash was found, while its
// buttons and answers stay the same.
enum class Kind { OpcionesConHash, OpcionesSinHash, ConfirmarPago, PagoConfirmado, IngresarHash };

// 66 characters: "0x" and 64 digits. The digits include letters, so changing their case gives a
// different text, which the enter-hash rows rely on. Its short form on screen is the first six
// characters, three dots and the last four: "0x3f9a...eeff".
const QString kHash =
    QStringLiteral("0x3f9a0c1d2e4b5a69788796a5b4c3d2e1f0112233445566778899aabbccddeeff");
// Differs from kHash on purpose of the comparison: a dialog that showed the transaction where the
// entry hash belongs would fail the label checks.
const QString kTransaction =
    QStringLiteral("0x9c22ff5f21f0b81b113e63f7db6da94fedef11b2119b4088b89664fb9a3cb658");
// Compared whole with the notice after each refused text, so a change of wording in the dialogs
// has to be made here too.
const QString kInvalido =
    QStringLiteral("⚠️ Hash inválido. Debes introducir un HashPago válido de 32 bytes.");

// A window holding a navigation stack whose top is the nest screen (a stand-in widget).
struct NestWindow {
    // The members below are initialised in their declared order before this body runs, so dialogs
    // already holds the screen's pointer when the screen is pushed on the stack.
    NestWindow() {
        window.setStyleSheet(theme::styleSheet()); // as the app's pages are styled
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the stack a child of the window, which from then on owns and deletes
        // it.
        layout->addWidget(stack);
        stack->push(screen);
    }

    // Declared first and so destroyed last: dialogs goes before the window and the widgets in it.
    // windowClosedFirstAnswersNothing depends on this teardown while a dialog is open.
    ShownAppWindow window;
    ui::NavigationStack* stack = new ui::NavigationStack;
    QWidget* screen = new QWidget;
    // Must stay below screen, since it is built from that pointer; declared above it, it would
    // read the pointer before it is set.
    NidoDialogs dialogs{screen};
};

// The answer of a dialog call as a text ("" while none came): the options' names, "true" or
// "false", the entered hash or "none".
using Answer = std::shared_ptr<QString>;

// Opens the dialog and returns without waiting for the player. The text starts empty and the
// continuation fills it in once the dialog answers, so a test can tell "not answered yet" from any
// real answer. The lambda holds its own share of the text, so it stays valid whichever side lets
// go first. inicial matters to IngresarHash alone.
Answer start(NidoDialogs& dialogs, Kind kind, const QString& inicial = QString()) {
    auto answer = std::make_shared<QString>();
    switch (kind) {
    case Kind::OpcionesConHash:
    case Kind::OpcionesSinHash:
        dialogs.mostrarOpcionesNido(QStringLiteral("Nido Cripto 1"), kind == Kind::OpcionesConHash)
            .then([answer](OpcionNido opcion) {
                // Indexed by the number of the enum value, so the order here must follow
                // OpcionNido: 0 gives "Cancelar", 1 "EntrarConHash", 2 "Pagar". A new option needs
                // a new name, or the index would run past the array.
                const char* names[] = {"Cancelar", "EntrarConHash", "Pagar"};
                *answer = QString::fromLatin1(names[static_cast<int>(opcion)]);
            });
        break;
    case Kind::ConfirmarPago:
        // The price 0.02 is expected on screen as "0.020", with three decimals.
        dialogs.confirmarPago(QStringLiteral("Nido Cripto 2"), 0.02).then([answer](bool yes) {
            *answer = yes ? QStringLiteral("true") : QStringLiteral("false");
        });
        break;
    case Kind::PagoConfirmado:
        // The true selects the form with the shortened hash and no warning;
        // unsavedHashIsShownWholeWithAWarning passes false for the other form.
        dialogs.mostrarPagoConfirmado(kHash, true, kTransaction).then([answer](bool copy) {
            *answer = copy ? QStringLiteral("true") : QStringLiteral("false");
        });
        break;
    case Kind::IngresarHash:
        // A dismissed dialog gives an empty optional. Writing "none" for it keeps that case apart
        // from the empty text that means no answer has come.
        dialogs.ingresarHash(inicial).then([answer](const std::optional<QString>& hash) {
            *answer = hash.value_or(QStringLiteral("none"));
        });
        break;
    }
    return answer;
}

// Runs the event loop for up to a second until a dialog exists somewhere below the window. Gives
// null when none appears, so callers check the result before using it.
ui::Dialog* openDialog(const QWidget& window) {
    if (!QTest::qWaitFor([&] { return window.findChild<ui::Dialog*>() != nullptr; }, 1000)) {
        return nullptr;
    }
    return window.findChild<ui::Dialog*>();
}

// Style sheet colours reach a widget's palette when it is polished, so that is forced before
// reading. The foreground role differs by widget type, which lets the same code serve labels and
// buttons.
QColor textColour(QWidget* widget) {
    widget->ensurePolished();
    return widget->palette().color(widget->foregroundRole());
}

// The widgets of the type inside the dialog's panel, left to right and top to bottom as placed.
template <typename T> QList<T*> placed(const ui::Dialog& dialog) {
    // Limits the search to the panel, so widgets elsewhere in the dialog are not counted.
    const QWidget* panel = dialog.findChild<QWidget*>(QStringLiteral("dialogPanel"));
    QList<T*> widgets;
    for (T* widget : panel->findChildren<T*>()) {
        // Asks whether the widget would show if the panel did, which leaves out labels and buttons
        // the dialog has hidden, such as an unused title.
        if (widget->isVisibleTo(panel)) {
            widgets.append(widget);
        }
    }
    // findChildren follows the object tree, which need not match the places on screen. Sorting by
    // position lets the tests compare against what the player reads.
    std::stable_sort(widgets.begin(), widgets.end(), [panel](const T* a, const T* b) {
        // Widgets may sit in different parents, so their own positions are not comparable; both
        // are mapped to the panel first.
        const QPoint pa = a->mapTo(panel, QPoint(0, 0));
        const QPoint pb = b->mapTo(panel, QPoint(0, 0));
        // The row decides first, then the column: widgets at (120, 200) and (20, 200) come out
        // with x 20 first, and one at y 180 comes before both. Buttons side by side must share the
        // same top to count as one row.
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    return widgets;
}

// The notice on show, "" when none is; its whole text must fit in the strip.
QString noticeText(const QWidget& window) {
    const auto* notice = window.findChild<QLabel*>(QStringLiteral("notice"));
    // A label that still exists but is hidden counts as no notice.
    if (!notice || !notice->isVisible()) {
        return QString();
    }
    // heightForWidth is the height the wrapped text needs at the present width. If it needs 60
    // pixels and the label has 40, the prefix below makes the caller's comparison fail and says
    // why.
    if (notice->height() < notice->heightForWidth(notice->width())) {
        return QStringLiteral("cut: ") + notice->text();
    }
    return notice->text();
}

// The dialog widget is the surface around its panel, so a point three pixels from its corner falls
// on that surface and not on the panel.
void clickOutside(ui::Dialog* dialog) {
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
}

} // namespace

// QTest columns keep their values in QVariant, which needs the type known to the meta-type system.
// The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(NidoProgress)

class NidoDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row lists what is on show in reading order. buttons and colours run in parallel: the
    // first colour belongs to the first button, and so on.
    void textsAndButtons_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QRgb>("titleColour");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QList<QRgb>>("colours");
        // Shared by both options rows: finding a hash changes the text above the buttons, not the
        // choices.
        const QStringList opciones{"Cancelar", "Entrar con Hash", "Pagar"};
        const QList<QRgb> opcionesColours{theme::kRed, theme::kWhite, theme::kGreen};
        QTest::newRow("opciones con hash")
            << Kind::OpcionesConHash << "Opciones de Entrada" << theme::kYellow
            << QStringList{"🎉 Hemos detectado un Hash no usado en tu App. ¿Qué deseas hacer?"}
            << opciones << opcionesColours;
        QTest::newRow("opciones sin hash")
            << Kind::OpcionesSinHash << "Opciones de Entrada" << theme::kYellow
            << QStringList{"Selecciona una opción para continuar."} << opciones << opcionesColours;
        // The two strings are two separate labels; the line breaks inside each belong to the
        // expected text.
        QTest::newRow("confirmar pago")
            << Kind::ConfirmarPago << "Confirmar Pago" << theme::kYellow
            << QStringList{"🔑 Paga 0.020 BNB para entrar a Nido Cripto 2\n\n❗️ Tu billetera "
                           "paga monto y gas siempre; excepto cuando se elige el ganador.\n",
                           "⚠️ Blockchain es IRREVERSIBLE\n\n⚠️ No hay reclamos de ningún "
                           "tipo."}
            << QStringList{"Cancelar", "Pagar"} << QList<QRgb>{theme::kRed, theme::kGreen};
        QTest::newRow("pago confirmado")
            << Kind::PagoConfirmado << "¡Pago Confirmado!" << theme::kGreen
            << QStringList{"Tu pago ha sido procesado. Este es tu Hash de entrada:",
                           "0x3f9a...eeff"}
            << QStringList{"Copiar y continuar", "Continuar sin copiar"}
            << QList<QRgb>{theme::kWhite, theme::kGreen};
        // No texts, because the title is the sole label here: the input is a line edit and its
        // placeholder is not a label.
        QTest::newRow("ingresar hash")
            << Kind::IngresarHash << "Ingresar Hash" << theme::kYellow << QStringList{}
            << QStringList{"Cancelar", "Entrar"} << QList<QRgb>{theme::kRed, theme::kGreen};
    }

    // Reads the open dialog the way a player would, through the visible widgets in order of place,
    // then samples a pixel for the background. Comparing whole lists makes an extra or missing
    // label or button fail as well as a wrong one.
    void textsAndButtons() {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(QRgb, titleColour);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, buttons);
        QFETCH(QList<QRgb>, colours);
        NestWindow nest;
        start(nest.dialogs, kind);
        ui::Dialog* dialog = openDialog(nest.window);
        QVERIFY(dialog && dialog->isVisible());

        QStringList shown;
        for (QLabel* label : placed<QLabel>(*dialog)) {
            // Plain text keeps names and hashes from being read as markup, which QLabel would
            // otherwise try to detect.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            shown.append(label->text());
        }
        // The title stands topmost in the panel, so it has to come first in the sorted list.
        QCOMPARE(shown, QStringList{title} + texts);
        auto* titleLabel = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        QCOMPARE(textColour(titleLabel), QColor::fromRgba(titleColour));

        QStringList labels;
        QList<QRgb> shownColours;
        for (QPushButton* button : placed<QPushButton>(*dialog)) {
            labels.append(button->text());
            // Read as QRgb so that it compares directly with the theme's constants.
            shownColours.append(textColour(button).rgba());
        }
        QCOMPARE(labels, buttons);
        QCOMPARE(shownColours, colours);
        // Every dialog of the nest screen is black.
        QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("dialogPanel"));
        // Lets pending layout and paint events run before the panel is pictured.
        QTest::qWait(10);
        // Eight pixels in from the left edge at half height, where the panel's own background is
        // expected rather than text or a button.
        QCOMPARE(panel->grab().toImage().pixelColor(8, panel->height() / 2),
                 QColor::fromRgba(theme::kBlack));
    }

    // Each way of closing a dialog, and what it answers ("" when the dialog stays open).
    void answers_data() {
        QTest::addColumn<Kind>("kind");
        // Either "outside", "escape" or the text of a button; answers() treats whatever is not one
        // of the first two as a button's text.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("answer");
        // Both forms of the options dialog must close alike, so the same five gestures run on
        // each, giving row names such as "opciones con hash: Pagar".
        for (Kind kind : {Kind::OpcionesConHash, Kind::OpcionesSinHash}) {
            const char* name = kind == Kind::OpcionesConHash ? "con hash" : "sin hash";
            QTest::addRow("opciones %s: Cancelar", name) << kind << "Cancelar"
                                                         << "Cancelar";
            QTest::addRow("opciones %s: Entrar con Hash", name) << kind << "Entrar con Hash"
                                                                << "EntrarConHash";
            QTest::addRow("opciones %s: Pagar", name) << kind << "Pagar"
                                                      << "Pagar";
            // Dismissing the options counts as Cancelar, so the caller needs no separate case for
            // it.
            QTest::addRow("opciones %s: outside", name) << kind << "outside"
                                                        << "Cancelar";
            QTest::addRow("opciones %s: escape", name) << kind << "escape"
                                                       << "Cancelar";
        }
        QTest::newRow("confirmar: Cancelar") << Kind::ConfirmarPago << "Cancelar"
                                             << "false";
        QTest::newRow("confirmar: Pagar") << Kind::ConfirmarPago << "Pagar"
                                          << "true";
        QTest::newRow("confirmar: outside") << Kind::ConfirmarPago << "outside"
                                            << "false";
        QTest::newRow("confirmar: escape") << Kind::ConfirmarPago << "escape"
                                           << "false";
        QTest::newRow("pago confirmado: Copiar y continuar")
            << Kind::PagoConfirmado << "Copiar y continuar"
            << "true";
        QTest::newRow("pago confirmado: Continuar sin copiar")
            << Kind::PagoConfirmado << "Continuar sin copiar"
            << "false";
        // This dialog hands over the paid entry hash, so a stray click or key must not close it;
        // it waits for one of its two buttons.
        QTest::newRow("pago confirmado: outside stays") << Kind::PagoConfirmado << "outside"
                                                        << "";
        QTest::newRow("pago confirmado: escape stays") << Kind::PagoConfirmado << "escape"
                                                       << "";
        QTest::newRow("ingresar: Cancelar") << Kind::IngresarHash << "Cancelar"
                                            << "none";
        QTest::newRow("ingresar: outside") << Kind::IngresarHash << "outside"
                                           << "none";
        QTest::newRow("ingresar: escape") << Kind::IngresarHash << "escape"
                                          << "none";
    }

    // Makes one gesture on a fresh dialog and checks both halves of the result: the answer that
    // arrives and whether the dialog goes away.
    void answers() {
        QFETCH(Kind, kind);
        QFETCH(QString, gesture);
        QFETCH(QString, answer);
        NestWindow nest;
        // A valid hash in the field: leaving the dialog must still give none.
        const Answer received = start(nest.dialogs, kind, kHash);
        // QPointer turns null when the dialog is deleted, which is how the test sees it gone
        // without touching a dead object.
        QPointer<ui::Dialog> dialog = openDialog(nest.window);
        QVERIFY(dialog);
        // Opening a dialog must not answer by itself; otherwise the checks below could pass on an
        // early answer.
        QVERIFY(received->isEmpty());

        if (gesture == QLatin1String("outside")) {
            clickOutside(dialog);
        } else if (gesture == QLatin1String("escape")) {
            // Real key presses go to the widget with the focus, so Escape is sent there, for
            // example to the hash field, and has to take effect from there. The dialog itself is
            // the fallback when nothing inside has the focus.
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.data(),
                            Qt::Key_Escape);
        } else {
            dialog->button(gesture)->click();
        }

        if (answer.isEmpty()) {
            // Nothing is expected to happen, so there is no condition to wait for; a fixed pause
            // gives a wrongful close the time to show.
            QTest::qWait(50);
            QVERIFY(dialog && dialog->isVisible());
            QVERIFY(received->isEmpty());
        } else {
            // The answer and the deletion come through the event loop, perhaps at different
            // moments, so each is polled on its own.
            QTRY_COMPARE(*received, answer);
            QTRY_VERIFY(dialog.isNull());
        }
    }

    // The rows fix the rule for an entered hash: after trimming, a lower-case "0x" followed by
    // exactly 64 hexadecimal digits of either case. The answer is the trimmed text with its
    // digits' case left as entered.
    void ingresarHashRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");      // pasted from the clipboard, or typed
        QTest::addColumn<QString>("accepted"); // "" when refused
        // The 64 digits without "0x", from which the rows build their variants.
        const QString digits = kHash.mid(2);
        QTest::newRow("lower case") << kHash << false << kHash;
        // The digits come back in upper case: accepting a hash must not rewrite it.
        QTest::newRow("upper-case digits, as typed")
            << "0x" + digits.toUpper() << false << "0x" + digits.toUpper();
        QTest::newRow("spaces trimmed") << "  " + kHash + " " << false << kHash;
        // Pasted because a typed tab would move the focus out of the field instead of entering a
        // character.
        QTest::newRow("pasted with tab and line end") << "\t" + kHash + "\n" << true << kHash;
        // Only the digits may be upper case; the x of the prefix may not.
        QTest::newRow("0X prefix") << "0X" + digits << false << "";
        // One digit short: 65 characters with the prefix. The next row is one too long, at 67, so
        // both sides of the length limit are held.
        QTest::newRow("63 digits") << "0x" + digits.left(63) << false << "";
        QTest::newRow("65 digits") << "0x" + digits + "a" << false << "";
        // The right length, 66 characters, so that the wrong letter alone causes the refusal.
        QTest::newRow("not hexadecimal") << "0x" + digits.left(63) + "g" << false << "";
        QTest::newRow("no prefix") << digits << false << "";
        // Trimming works at the ends; a blank between the 32nd and 33rd digits stays and spoils
        // the hash.
        QTest::newRow("blank inside")
            << "0x" + digits.left(32) + " " + digits.mid(32) << false << "";
        // An empty field is refused with the same notice as a wrong hash, not taken as a cancel.
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("only blanks") << "   " << false << "";
    }

    // The text as the player leaves it in the field; a refused one leaves the dialog open with
    // the notice, and a corrected one then goes through.
    void ingresarHashRules() {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(QString, accepted);
        NestWindow nest;
        const Answer received = start(nest.dialogs, Kind::IngresarHash);
        QPointer<ui::Dialog> dialog = openDialog(nest.window);
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>();
        QVERIFY(field);
        // Text enters through key events, not setText, so whatever the field does with typed or
        // pasted input is part of the test.
        if (pasted) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, text);
        }
        // Taken from the field rather than from text, since a line edit may alter pasted control
        // characters. The later comparison then asks one thing: that the refusal left the entry
        // alone.
        const QString entered = field->text();

        dialog->button(QStringLiteral("Entrar"))->click();

        if (!accepted.isEmpty()) {
            QTRY_COMPARE(*received, accepted);
            QTRY_VERIFY(dialog.isNull());
            // An accepted hash must not leave the invalid-hash notice behind.
            QCOMPARE(noticeText(nest.window), QString());
            return;
        }
        QTest::qWait(50);
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(received->isEmpty());
        QCOMPARE(noticeText(nest.window), kInvalido);
        QCOMPARE(field->text(), entered);

        // Goes on in the same dialog: a refusal must leave the button working and the call still
        // waiting for its answer.
        field->setText(kHash);
        dialog->button(QStringLiteral("Entrar"))->click();
        QTRY_COMPARE(*received, kHash);
    }

    void ingresarHashStartsWithTheOfferedHash_data() {
        QTest::addColumn<QString>("inicial");
        QTest::newRow("offered hash") << kHash;
        // A null text; QString compares it equal to the field's empty one.
        QTest::newRow("no hash") << QString();
    }

    // The field holds the offered hash from the start and shows it in clear, so the player can
    // read it before pressing Entrar.
    void ingresarHashStartsWithTheOfferedHash() {
        QFETCH(QString, inicial);
        NestWindow nest;
        const Answer received = start(nest.dialogs, Kind::IngresarHash, inicial);
        ui::Dialog* dialog = openDialog(nest.window);
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>();
        QCOMPARE(field->text(), inicial);
        QCOMPARE(field->placeholderText(), QStringLiteral("Pega tu Hash aquí..."));
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        QCOMPARE(dialog->focusWidget(), field); // ready for the player to paste
    }

    void pagoConfirmadoCopiesTheWholeHash() {
        NestWindow nest;
        // Empties what an earlier test may have copied, so that the checks below cannot pass on
        // old content.
        QApplication::clipboard()->clear();
        const Answer received = start(nest.dialogs, Kind::PagoConfirmado);
        ui::Dialog* dialog = openDialog(nest.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("hashCorto"))->text(),
                 QStringLiteral("0x3f9a...eeff"));

        // The button just answers true; the copy is a separate call that the caller makes
        // afterwards, as this test does below.
        dialog->button(QStringLiteral("Copiar y continuar"))->click();
        QTRY_COMPARE(*received, QStringLiteral("true"));
        // What the state does with that answer.
        nest.dialogs.copyToClipboard(kHash);

        // 2 + 64 characters. Had the shortened form on the label been copied, the size would be 6
        // + 3 + 4 = 13.
        QCOMPARE(QApplication::clipboard()->text().size(), 66);
        QCOMPARE(QApplication::clipboard()->text(), kHash);
        QCOMPARE(noticeText(nest.window), QStringLiteral("Copiado al portapapeles"));
    }

    // An empty title stands for a dialog whose title label is hidden.
    void progressDialogs_data() {
        QTest::addColumn<NidoProgress>("progress");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("background");
        QTest::newRow("verificando hash")
            << NidoProgress::VerificandoHash << "⏳ Verificando Hash"
            << "Verificando si hay un Hash no usado disponible..." << theme::kBlack;
        QTest::newRow("procesando pago")
            << NidoProgress::ProcesandoPago << ""
            << "⏳ Procesando pago en el contrato...\n\nEspera mientras la red confirma tu pago. "
               "No cierres la aplicación durante este proceso."
            << theme::kBlue;
    }

    // Checks the look, that the spinner moves, and that the player cannot dismiss the dialog;
    // closeProgress() is what ends it.
    void progressDialogs() {
        QFETCH(NidoProgress, progress);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QRgb, background);
        NestWindow nest;
        nest.dialogs.showProgress(progress);
        // Looked up without waiting: the dialog must be on show as soon as showProgress returns.
        QPointer<ui::ProgressDialog> dialog = nest.window.findChild<ui::ProgressDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        auto* titleLabel = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        // A hidden label may still hold text, so its visibility decides; hidden is compared as "".
        QCOMPARE(titleLabel->isVisibleTo(dialog) ? titleLabel->text() : QString(), title);
        QCOMPARE(dialog->text(), text);
        auto* spinner = dialog->findChild<ui::Spinner*>();
        QVERIFY(spinner && spinner->isVisibleTo(dialog));
        // One frame kept as the reference; the next line polls until a later frame differs from
        // it.
        const QImage before = spinner->grab().toImage();
        QTRY_VERIFY(spinner->grab().toImage() != before); // it turns

        QTest::qWait(10);
        QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("dialogPanel"));
        const QImage image = panel->grab().toImage();
        QCOMPARE(image.pixelColor(8, image.height() / 2), QColor::fromRgba(background));
        // The text sits in a scroll area, which could paint a background of its own over the
        // panel's. The point is just inside the lower left corner of the content, where the
        // panel's colour has to show through.
        QWidget* content = dialog->findChild<QScrollArea*>()->widget();
        const QPoint behind = content->mapTo(panel, QPoint(2, content->height() - 2));
        QCOMPARE(image.pixelColor(behind), QColor::fromRgba(background));

        // Neither gesture may close it: the work behind the dialog is still running.
        clickOutside(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(dialog && dialog->isVisible());

        nest.dialogs.closeProgress();
        // Polled, because the widget may be deleted a little after the call returns.
        QTRY_VERIFY(dialog.isNull());
        nest.dialogs.closeProgress(); // nothing left to close
    }

    // Calls showProgress twice without closing in between. The second call has to take the first
    // dialog away itself, or two would lie on top of each other.
    void aNewProgressReplacesTheOneOnShow() {
        NestWindow nest;
        nest.dialogs.showProgress(NidoProgress::VerificandoHash);
        nest.dialogs.showProgress(NidoProgress::ProcesandoPago);
        QTest::qWait(10);
        // Counts instead of taking the first match, since findChild would hide a leftover dialog.
        const auto open = nest.window.findChildren<ui::ProgressDialog*>();
        QCOMPARE(open.size(), 1);
        QVERIFY(
            open.first()->text().startsWith(QStringLiteral("⏳ Procesando pago en el contrato")));

        nest.dialogs.closeProgress();
        // One close must be enough after two shows; the calls are not counted against each other.
        QTRY_VERIFY(nest.window.findChildren<ui::ProgressDialog*>().isEmpty());
    }

    // The window goes away while a dialog is open: the call never answers.
    void windowClosedFirstAnswersNothing_data() {
        // Leaves out the options without a hash, which go through the same call as those with one.
        QTest::addColumn<Kind>("kind");
        QTest::newRow("opciones") << Kind::OpcionesConHash;
        QTest::newRow("confirmar pago") << Kind::ConfirmarPago;
        QTest::newRow("pago confirmado") << Kind::PagoConfirmado;
        QTest::newRow("ingresar hash") << Kind::IngresarHash;
    }

    void windowClosedFirstAnswersNothing() {
        QFETCH(Kind, kind);
        // On the heap so that the test can destroy the window and its dialogs at a chosen moment,
        // while received lives on to be checked.
        auto nest = std::make_unique<NestWindow>();
        // The hash fills the field of the enter-hash dialog, so its button would have a valid text
        // to answer with.
        const Answer received = start(nest->dialogs, kind, kHash);
        QPointer<ui::Dialog> dialog = openDialog(nest->window);
        QVERIFY(dialog);
        // The answer is on its way when the window goes.
        dialog->findChild<QWidget*>(QStringLiteral("dialogPanel"))
            ->findChildren<QPushButton*>()
            .last()
            ->click();

        // No event runs between the click and this line, so an answer that waits for the event
        // loop is still pending when the window and its dialogs are destroyed.
        nest.reset();
        // Gives a late continuation the chance to run; if one did, received would no longer be
        // empty.
        QTest::qWait(50);

        QVERIFY(dialog.isNull());
        QVERIFY(received->isEmpty());
    }

    // Follows the way to the basket screen and back: the values must arrive unchanged, and leaving
    // must pass through a question.
    void abrirCanastasShowsTheNineValues() {
        NestWindow nest;
        // Each field gets its own recognisable value, so two swapped ones would break the
        // comparison. The signature is "0x", 128 ones and "1b", 132 characters in all.
        const canastas::CanastasArgs args{
            .rpcUrl = QStringLiteral("https://bsc.example/rpc"),
            .contractAddress = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512"),
            .abiJson = QStringLiteral("[{\"name\": \"pagarEntrada\", \"type\": \"function\"}]"),
            .publicAddress = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94"),
            .nidoId = 3,
            .userId = QStringLiteral("0123456789abmitvfg1s"),
            .userIdSignature = QStringLiteral("0x") + QString(128, u'1') + QStringLiteral("1b"),
            .paymentHash = kHash,
            .chainId = 56,
        };

        nest.dialogs.abrirCanastas(args);

        // The basket screen goes on top and the nest screen stays below it, ready to return to.
        QCOMPARE(nest.stack->depth(), 2);
        // The cast gives null if some other kind of screen was pushed.
        auto* basket = qobject_cast<canastas::CanastasScreen*>(nest.stack->top());
        QVERIFY(basket);
        QVERIFY(basket->args() == args);
        QTRY_VERIFY(basket->isVisible());

        // Leaving asks first.
        nest.stack->pop();
        // pop() on the basket screen does not leave at once: it raises a question, and the depth
        // falls back to 1 after Salir is pressed.
        ui::Dialog* question = openDialog(nest.window);
        QVERIFY(question);
        question->button(QStringLiteral("Salir"))->click();
        QTRY_COMPARE(nest.stack->depth(), 1);
        // The very widget pushed at the start, not a new nest screen.
        QCOMPARE(nest.stack->top(), nest.screen);
    }

    // The truth about a payment whose hash has not shown up: the text, the transaction's hash
    // whole and selectable, and its copy.
    void pendingPaymentShowsAndCopiesTheTransactionHash() {
        NestWindow nest;
        // A third value, unlike kHash and kTransaction, made of 64 sevens after the prefix.
        const QString transaction = QStringLiteral("0x") + QString(64, u'7');
        bool closed = false;
        // This dialog has no choice to report, so the continuation takes no value and just records
        // that it closed.
        nest.dialogs.mostrarPagoPendiente(transaction).then([&closed] { closed = true; });
        ui::Dialog* dialog = openDialog(nest.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("pagoPendienteDialog"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))
                    ->text()
                    .startsWith(QStringLiteral("⏳ Tu pago fue enviado y aún no vemos su "
                                               "confirmación. No vuelvas a pagar")));
        auto* hash = dialog->findChild<QLabel*>(QStringLiteral("hashTransaccion"));
        QCOMPARE(hash->text(), transaction);
        QCOMPARE(hash->textFormat(), Qt::PlainText);
        // Lets the player mark the hash with the mouse, beside the copy button.
        QVERIFY(hash->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Taken before the click, because the button closes the dialog.
        savePicture(nest.window, QStringLiteral("nido_pago_pendiente.png"));
        // Here the button copies and closes in one step, unlike the paid-hash dialog, whose copy
        // is left to the caller.
        dialog->button(QStringLiteral("Copiar Hash de la transacción"))->click();
        QTRY_VERIFY(closed);
        QCOMPARE(QApplication::clipboard()->text(), transaction);
    }

    // With false as the second argument the same label holds all 66 characters instead of the 13
    // of the short form, because the player may have to copy the hash from the screen.
    void unsavedHashIsShownWholeWithAWarning() {
        NestWindow nest;
        nest.dialogs.mostrarPagoConfirmado(kHash, false, kTransaction);
        ui::Dialog* dialog = openDialog(nest.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("hashCorto"))->text(), kHash);
        QCOMPARE(
            dialog->findChild<QLabel*>(QStringLiteral("hashSinGuardar"))->text(),
            QStringLiteral("⚠️ No pudimos guardar este Hash en el almacén seguro. Cópialo "
                           "ahora; volveremos a intentarlo."));
        savePicture(nest.window, QStringLiteral("nido_hash_sin_guardar.png"));
    }

private:
    // A picture of the window where CASCALUX_SHOTS_DIR says, when it says.
    static void savePicture(QWidget& window, const QString& name) {
        const QString shots = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
        if (!shots.isEmpty()) {
            // Lets the window finish laying out and painting before it is grabbed.
            QTest::qWait(100);
            // Creates missing parent folders too and does nothing when the folder is already
            // there.
            QDir().mkpath(shots);
            window.grab().save(shots + QLatin1Char('/') + name);
        }
    }
};

// Starts a full QApplication, which the widgets and the clipboard need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(NidoDialogsTest)
#include "nido_dialogs_test.moc"
