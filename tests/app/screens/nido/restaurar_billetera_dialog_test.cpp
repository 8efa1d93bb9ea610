// The restore dialog on the nest screen, on real widgets (offscreen): the button only without a
// wallet, completion from the word list, a pasted phrase spread over the fields, each problem
// named (the unknown word's field marked), the words kept out of the clipboard and the
// accessibility texts and wiped when the dialog finishes, and a restore that shows the wallet and
// offers the search. With CASCALUX_SHOTS_DIR set, it saves a picture of an unknown word marked.
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/screens/nido/restaurar_billetera_dialog.h"
#include "app/ui/theme.h"
#include "nido_harness.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;

namespace {

const QString kLegalPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
const QString kLegalAddress = QStringLiteral("0x58a57ed9d8d624cbd12e2c467d34787555bb1b25");

// Does nothing unless the variable names a folder, which is created if needed. A picture that
// cannot be saved does not fail the test.
void saveShot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        window.grab().save(dir + QLatin1Char('/') + name);
    }
}

// A nest screen on in-memory stores, shown at the game's window size, its load done.
struct Shown : NidoHarness {
    // The tests check that the load has ended.
    NidoScreen& open() {
        // Created without a parent, since the unique_ptr is its sole owner.
        screen = std::make_unique<NidoScreen>(dependencies, nullptr);
        screen->resize(450, 750);
        screen->show();
        // A widget reports focus only inside the active window, and several tests wait for
        // hasFocus().
        QApplication::setActiveWindow(screen.get());
        // A timeout is only warned about here: QVERIFY returns without a value, which a function
        // returning a reference cannot do. Tests that depend on the load check isLoading()
        // themselves.
        if (!QTest::qWaitFor([this] { return !screen->state().isLoading(); })) {
            qWarning() << "the wallet load did not end";
        }
        return *screen;
    }

    // Hidden children are found too, so this gives the button even when it is not offered; its
    // visibility has to be asked separately.
    QPushButton* restaurarButton() const {
        return screen->findChild<QPushButton*>(QStringLiteral("restaurarBilleteraButton"));
    }

    // Opens the dialog from the screen's button; nullptr when it did not open.
    RestaurarBilleteraDialog* openDialog() {
        restaurarButton()->click();
        // The dialog may appear some event-loop turns after the click, so it is waited for rather
        // than looked up at once.
        if (!QTest::qWaitFor([this] { return screen->findChild<RestaurarBilleteraDialog*>(); })) {
            return nullptr;
        }
        return screen->findChild<RestaurarBilleteraDialog*>();
    }

    // As a member of the derived struct it is destroyed before the harness base, so the screen
    // goes before the stores and dependencies it was built on.
    std::unique_ptr<NidoScreen> screen;
};

// Positions count from 1 to 12, as the player sees them, while lists and section() count from 0.
QLineEdit* field(const QWidget& dialog, int position) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("palabra%1").arg(position));
}

QStringList fieldTexts(const QWidget& dialog) {
    QStringList texts;
    for (int position = 1; position <= 12; ++position) {
        texts.append(field(dialog, position)->text());
    }
    return texts;
}

// Pastes the text over the field's text as the player does: clipboard, select, Ctrl+V.
void paste(QLineEdit* into, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    into->setFocus();
    into->selectAll();
    QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
}

// Gives an empty text when the label is hidden, whatever it still contains. Visibility is asked
// relative to the dialog, so the answer does not depend on whether the window around it is on
// screen.
QString problemText(const QWidget& dialog) {
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("restaurarProblema"));
    return label->isVisibleTo(&dialog) ? label->text() : QString();
}

} // namespace

// Each test opens its own screen through Shown and, except for the button test, clicks through to
// the dialog, enters words by key or paste and presses one of its buttons. What follows is read
// from the widgets, the screen's state and the in-memory store, so a refused or cancelled phrase
// can be shown to have changed nothing. The system clipboard is shared by all the tests and by
// paste(), so a test that inspects it must set its own text first.
class RestaurarBilleteraDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The theme is set once for the whole application, before the first widget exists, so all the
    // tests see the same styling.
    void initTestCase() { ui::theme::apply(*qApp); }

    // The last row has the marker without a stored phrase: a wallet exists but cannot be read, so
    // offering a restore over it would be wrong.
    void buttonOnlyWithoutAWallet_data() {
        QTest::addColumn<bool>("phraseStored");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("fresh installation") << false << false << true;
        QTest::newRow("wallet stored") << true << false << false;
        QTest::newRow("store locked over a wallet") << false << true << false;
    }

    void buttonOnlyWithoutAWallet() {
        QFETCH(bool, phraseStored);
        QFETCH(bool, marked);
        QFETCH(bool, shown);
        Shown h;
        if (phraseStored) {
            h.storeWallet();
        }
        if (marked) {
            h.preferences->setStringList(game::WalletRecord::kWalletMarkerKey, {kLegalAddress});
        }
        NidoScreen& screen = h.open();
        QVERIFY(!screen.state().isLoading());
        QCOMPARE(h.restaurarButton()->isVisibleTo(&screen), shown);
        QCOMPARE(h.restaurarButton()->text(), QStringLiteral("🔑 Restaurar con mis 12 palabras"));
    }

    // Covers both ways of finishing a word: picking it from the completion list and ending it with
    // a space.
    void typingCompletesFromTheWordList() {
        Shown h;
        h.open();
        RestaurarBilleteraDialog* dialog = h.openDialog();
        QVERIFY(dialog);
        QLineEdit* first = field(*dialog, 1);
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClicks(first, "aba");
        QCOMPARE(first->completer()->currentCompletion(), QStringLiteral("abandon"));
        QTRY_VERIFY(first->completer()->popup()->isVisible());
        // Closed so that the open list takes no part in the typing that follows.
        first->completer()->popup()->hide();

        // A space ends the word and moves on.
        first->setText(QString());
        // The capital is lowered and the space is taken as a separator, not as text: "Legal "
        // leaves "legal" and moves the focus to field 2.
        QTest::keyClicks(first, "Legal ");
        QCOMPARE(first->text(), QStringLiteral("legal"));
        QTRY_VERIFY(field(*dialog, 2)->hasFocus());
    }

    // A markedField of 0 means that no single field is to blame, as with a wrong count or
    // checksum. Unknown words are the one problem tied to a position.
    void problemsAreNamed_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("markedField");
        QTest::newRow("word outside the list")
            << "legal winner thank year wave sausage worth usefull legal winner thank yellow"
            << "❌ La palabra 8 no está en la lista de palabras BIP-39 (inglés). Revísala." << 8;
        // section() includes both ends, so 0 to 10 gives the first 11 words and drops "yellow".
        QTest::newRow("11 words") << kLegalPhrase.section(' ', 0, 10)
                                  << "❌ Tu frase tiene 11 palabras; deben ser 12." << 0;
        // The thirteenth word has no field of its own; it stays in field 12 behind the twelfth, so
        // the count still sees it.
        QTest::newRow("13 words") << kLegalPhrase + " yellow"
                                  << "❌ Tu frase tiene 13 palabras; deben ser 12." << 0;
        // Removes the six letters of "yellow" and puts "wrong" in its place. All 12 words are in
        // the list, so the checksum is what rejects the phrase.
        QTest::newRow("bad checksum") << kLegalPhrase.chopped(6) + "wrong"
                                      << "❌ Las palabras existen, pero no forman una frase "
                                         "válida. Revisa el orden y cada palabra."
                                      << 0;
        QTest::newRow("nothing") << ""
                                 << "✍️ Escribe tus 12 palabras." << 0;
    }

    // Whatever the problem, the dialog stays open with its message, the store is untouched, and
    // the player can correct the words in place.
    void problemsAreNamed() {
        QFETCH(QString, pasted);
        QFETCH(QString, problem);
        QFETCH(int, markedField);
        Shown h;
        NidoScreen& screen = h.open();
        RestaurarBilleteraDialog* dialog = h.openDialog();
        QVERIFY(dialog);
        // The empty row skips the paste and presses the button with all the fields blank.
        if (!pasted.isEmpty()) {
            paste(field(*dialog, 1), pasted);
        }
        dialog->button(QStringLiteral("Restaurar"))->click();

        QCOMPARE(problemText(*dialog), problem);
        // All 12 fields are checked, so a mark on the wrong field fails as surely as a missing
        // one. A border in the field's own style sheet is the mark.
        for (int position = 1; position <= 12; ++position) {
            QCOMPARE(field(*dialog, position)->styleSheet().contains(QStringLiteral("border")),
                     position == markedField);
        }
        QVERIFY(screen.findChild<RestaurarBilleteraDialog*>());
        QVERIFY(!screen.state().hasWallet());
        QVERIFY(h.store->operations().isEmpty());
        if (markedField) {
            QTRY_VERIFY(field(*dialog, markedField)->hasFocus());
            saveShot(screen, QStringLiteral("restaurar_billetera_palabra_desconocida.png"));
        }

        // Editing takes the mark and the message away.
        QTest::keyClick(field(*dialog, 1), Qt::Key_A);
        QCOMPARE(problemText(*dialog), QString());
        // The edit was made in field 1 while the mark may be on field 8, so a change in another
        // field clears it too. With nothing marked, max() turns 0 into the valid position 1.
        QVERIFY(!field(*dialog, std::max(markedField, 1))->styleSheet().contains("border"));
    }

    // Pasted with line breaks, tabs, extra spaces and capitals: a word per field.
    void pastedPhraseSpreadsOverTheFields() {
        Shown h;
        h.open();
        RestaurarBilleteraDialog* dialog = h.openDialog();
        QVERIFY(dialog);
        paste(field(*dialog, 1), QStringLiteral("  LEGAL winner\tthank year\r\nwave sausage "
                                                "worth\nuseful legal  winner thank yellow\n"));
        // Runs of blanks count as one separator and those at the ends are dropped; otherwise empty
        // fields would appear between the words.
        QCOMPARE(fieldTexts(*dialog), kLegalPhrase.split(QLatin1Char(' ')));
        QTRY_VERIFY(field(*dialog, 12)->hasFocus());

        // From the middle: the words fill that field and the ones after it.
        paste(field(*dialog, 11), QStringLiteral("zoo zoo\nzoo"));
        // mid(9) gives fields 10 to 12. Field 10 is before the paste and keeps "winner", field 11
        // takes the first "zoo", and field 12 takes the two left over, joined by a space, so no
        // pasted word is silently lost.
        QCOMPARE(fieldTexts(*dialog).mid(9), (QStringList{"winner", "zoo", "zoo zoo"}));
    }

    void wordsStayInTheDialogAndAreWipedWhenItCloses() {
        Shown h;
        NidoScreen& screen = h.open();
        RestaurarBilleteraDialog* dialog = h.openDialog();
        QVERIFY(dialog);
        paste(field(*dialog, 1), kLegalPhrase);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The paste left the phrase in the clipboard. It is replaced by a marker text, so that if
        // a field copies its word later the marker disappears.
        clipboard->setText(QStringLiteral("antes"));

        for (int position = 1; position <= 12; ++position) {
            QLineEdit* word = field(*dialog, position);
            QCOMPARE(word->accessibleName(), QStringLiteral("Palabra %1").arg(position));
            QVERIFY(word->accessibleDescription().isEmpty());
            // Asks through the accessibility interface as well as the widget's properties, since
            // this is what a screen reader receives.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(word);
            QVERIFY(!accessible->text(QAccessible::Name).contains(word->text()));
            QVERIFY(!accessible->text(QAccessible::Description).contains(word->text()));
            QCOMPARE(word->contextMenuPolicy(), Qt::NoContextMenu);
            QVERIFY(word->inputMethodHints() & Qt::ImhSensitiveData);
            word->setFocus();
            word->selectAll();
            QTest::keyClick(word, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(word, Qt::Key_X, Qt::ControlModifier);
            // Cutting must also leave the word in its field; if it deleted without copying, the
            // phrase would be damaged unnoticed.
            QCOMPARE(word->text(), kLegalPhrase.section(' ', position - 1, position - 1));
        }
        QCOMPARE(clipboard->text(), QStringLiteral("antes"));
        // Some platforms have a second clipboard filled just by selecting text, and selectAll()
        // ran on each field. Where there is none, the check passes at once.
        QVERIFY(!clipboard->supportsSelection() ||
                !clipboard->text(QClipboard::Selection).contains(QStringLiteral("legal")));

        // The wipe runs as the dialog finishes, before anything else hears of it.
        QStringList atFinish;
        connect(dialog, &ui::Dialog::finished, dialog, [&] { atFinish = fieldTexts(*dialog); });
        // The click below may lead to the dialog and its fields being deleted, so a guarded
        // pointer is used and tested before the undo history is checked.
        QPointer<QLineEdit> first = field(*dialog, 1);
        QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier); // nothing to undo to
        dialog->button(QStringLiteral("Cancelar"))->click();
        // Twelve empty texts: the other listeners of finished() find the fields already cleared.
        QCOMPARE(atFinish, QStringList(12, QString()));
        if (first) {
            QVERIFY(!first->isUndoAvailable());
        }
        // Deletion can come after the click returns, so the dialog's disappearance is waited for.
        QTRY_VERIFY(!screen.findChild<RestaurarBilleteraDialog*>());
        QVERIFY(!screen.state().hasWallet());
        QVERIFY(h.store->operations().isEmpty());
    }

    void restoreShowsTheWalletAndOffersTheSearch() {
        Shown h;
        h.chain->balance = 0;
        NidoScreen& screen = h.open();
        RestaurarBilleteraDialog* dialog = h.openDialog();
        QVERIFY(dialog);
        // Entered in capitals with one word per line, while the store is expected to hold
        // lower-case words with single spaces: the phrase is normalized before it is stored.
        paste(field(*dialog, 1), kLegalPhrase.toUpper().replace(' ', '\n'));
        dialog->button(QStringLiteral("Restaurar"))->click();

        QTRY_VERIFY(screen.findChild<ui::Dialog*>(QStringLiteral("buscarTrasRestaurarDialog")));
        auto* offer = screen.findChild<ui::Dialog*>(QStringLiteral("buscarTrasRestaurarDialog"));
        QCOMPARE(offer->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                 QStringLiteral("✅ Billetera restaurada"));
        QVERIFY(offer->findChild<QLabel*>(QStringLiteral("dialogText"))
                    ->text()
                    .startsWith(QStringLiteral("¿Buscar tus Hashes y sorteos en la Blockchain?")));
        QVERIFY(screen.state().hasWallet());
        QCOMPARE(h.store->values().value(QStringLiteral("mnemonic")), kLegalPhrase);
        QTRY_VERIFY(!h.restaurarButton()->isVisibleTo(&screen));
        QTRY_VERIFY(screen.findChild<QWidget*>(QStringLiteral("publicAddressBox")));
        const auto labels =
            screen.findChild<QWidget*>(QStringLiteral("publicAddressBox"))->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
            // The label carries zero-width spaces (U+200B), which let the long address wrap; they
            // are removed before comparing.
            return label->text().remove(QChar(0x200B)) == kLegalAddress;
        }));

        offer->button(QStringLiteral("Ahora no"))->click();
        // Nothing signals that a search did not start, so the event loop gets a moment in which a
        // wrongly opened dialog would show up.
        QTest::qWait(50);
        QVERIFY(!screen.findChild<ui::Dialog*>(QStringLiteral("busquedaHashesDialog")));
        QVERIFY(!screen.state().buscandoHashes());
    }
};

// Real widgets, focus and the clipboard need a full QApplication, even offscreen.
QTEST_MAIN(RestaurarBilleteraDialogTest)
#include "restaurar_billetera_dialog_test.moc"
