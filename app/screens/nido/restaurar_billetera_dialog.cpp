/*
 * Collects a recovery phrase in a grid of word fields and hands it over once it is valid. Typing
 * or pasting goes through spread, which deals words out over the fields; restaurarPressed joins
 * them again and has them checked, and either shows the problem or stores the phrase and closes.
 * restaurar, the coroutine the caller awaits, then moves the phrase out. Around that path, copying
 * from the fields is blocked, and wipe clears them when the dialog finishes and again on
 * destruction.
 */
#include "app/screens/nido/restaurar_billetera_dialog.h"

#include "platform/crypto/bip39.h"

#include <QClipboard>
#include <QCompleter>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace cascalux::nido {

namespace {

constexpr int kCancelar = 0;
constexpr int kRestaurar = 1;
constexpr int kColumns = 3;
// Room for a whole phrase pasted with generous spacing into one field.
constexpr int kFieldMaxLength = 400;

// A field that holds an unknown word gets a red frame; the others keep the app's.
const QString kMarked = QStringLiteral("QLineEdit { border: 2px solid %1; }")
                            .arg(QColor::fromRgba(ui::theme::kRed).name());

// Our own copies of the words are overwritten before they are let go. QString gives no way to
// reach the buffers it has already freed, so this is the best a Qt text allows.
void overwrite(QString& text) {
    text.fill(QChar(u' '));
    text.clear();
}

QCompleter* wordCompleter(QObject* parent) {
    auto* completer =
        new QCompleter(new QStringListModel(crypto::bip39EnglishWords(), parent), parent);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setModelSorting(QCompleter::CaseSensitivelySortedModel);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(6);
    return completer;
}

// Qt offers a key to the focused widget as ShortcutOverride before sending the KeyPress, so both
// forms have to be recognised to block copy and cut.
bool isCopyRequest(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut);
}

} // namespace

QString recoveryPhraseProblemText(const game::RecoveryPhrase& read) {
    using Problem = game::RecoveryPhrase::Problem;
    // There is no default case, so the compiler can warn when a new Problem lacks a text; the
    // return after the switch covers values outside the enumeration.
    switch (read.problem) {
    case Problem::None:
        return {};
    case Problem::UnknownWord:
        return QStringLiteral("❌ La palabra %1 no está en la lista de palabras BIP-39 (inglés). "
                              "Revísala.")
            .arg(read.unknownPosition);
    case Problem::WordCount:
        // An empty form gets a prompt instead of an error such as "tiene 0 palabras".
        if (read.wordCount == 0) {
            return QStringLiteral("✍️ Escribe tus 12 palabras.");
        }
        return QStringLiteral("❌ Tu frase tiene %1 %2; deben ser 12.")
            .arg(read.wordCount)
            .arg(read.wordCount == 1 ? QStringLiteral("palabra") : QStringLiteral("palabras"));
    case Problem::Checksum:
        return QStringLiteral("❌ Las palabras existen, pero no forman una frase válida. Revisa "
                              "el orden y cada palabra.");
    }
    return {};
}

RestaurarBilleteraDialog::RestaurarBilleteraDialog(const QWidget* anyWidgetInWindow)
    : ui::Dialog(anyWidgetInWindow)
    , problem_(ui::theme::text(QString(), ui::theme::kRed)) {
    setObjectName(QStringLiteral("restaurarBilleteraDialog"));
    setTitle(QStringLiteral("🔑 Restaurar billetera"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::theme::text(
        QStringLiteral("✍️ Escribe tus 12 palabras en orden, o pega la frase completa en la "
                       "primera casilla.")));
    auto* grid = new QGridLayout;
    for (int index = 0; index < game::kRecoveryPhraseWords; ++index) {
        auto* cell = new QHBoxLayout;
        QLabel* number = ui::theme::text(QStringLiteral("%1.").arg(index + 1), ui::theme::kYellow);
        number->setWordWrap(false);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The width of the longest number is reserved for all of them, so the fields in a column
        // start at the same place.
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("12.")));
        cell->addWidget(number);
        cell->addWidget(wordField(index), 1);
        // Fills the grid row by row: index 4, the fifth word, lands in row 1, column 1.
        grid->addLayout(cell, index / kColumns, index % kColumns);
    }
    layout->addLayout(grid);
    problem_->setObjectName(QStringLiteral("restaurarProblema"));
    problem_->hide();
    layout->addWidget(problem_);
    setContent(content);

    addAction(QStringLiteral("Cancelar"), kCancelar, ui::theme::kRed);
    // Wired by hand instead of through addAction, because pressing it must not close the dialog
    // while the phrase is invalid; restaurarPressed decides that.
    QPushButton* restore = ui::theme::textButton(QStringLiteral("Restaurar"), ui::theme::kGreen);
    connect(restore, &QPushButton::clicked, this, &RestaurarBilleteraDialog::restaurarPressed);
    addButton(restore);
    // wipe touches the fields only, so phrase_ is still there for restaurar after the dialog has
    // finished.
    connect(this, &ui::Dialog::finished, this, &RestaurarBilleteraDialog::wipe);
    // A selection in a field may reach the system's primary selection (X11): take it back.
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::selectionChanged, this, [clipboard] {
        // Another program's selection is left alone, and the test for text keeps the change caused
        // by clear from triggering another clear.
        if (clipboard->ownsSelection() && !clipboard->text(QClipboard::Selection).isEmpty()) {
            clipboard->clear(QClipboard::Selection);
        }
    });
}

RestaurarBilleteraDialog::~RestaurarBilleteraDialog() {
    // The fields are child widgets, destroyed only after this body, so they can still be reached
    // here. It covers a dialog destroyed without finishing.
    wipe();
}

QCoro::Task<std::optional<QString>> RestaurarBilleteraDialog::restaurar() {
    const QPointer<RestaurarBilleteraDialog> self(this);
    // The task starts running at once, so the dialog is already open when the first field gets the
    // focus; the result is awaited afterwards.
    QCoro::Task<int> result = open();
    fields_.first()->setFocus();
    const int answer = co_await std::move(result);
    // The dialog may be destroyed during the wait, so self is tested before phrase_ is read.
    if (answer != kRestaurar || !self) {
        co_return std::nullopt;
    }
    co_return std::exchange(self->phrase_, std::nullopt);
}

QLineEdit* RestaurarBilleteraDialog::wordField(int index) {
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("palabra%1").arg(index + 1));
    field->setAccessibleName(QStringLiteral("Palabra %1").arg(index + 1));
    field->setMaxLength(kFieldMaxLength);
    // The standard menu of a line edit offers copy and cut, which the event filter would not see.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhNoAutoUppercase | Qt::ImhPreferLowercase);
    field->setCompleter(wordCompleter(field));
    field->installEventFilter(this);
    // textEdited fires for the player's changes but not for setText, so the writes made by spread
    // and wipe do not come back here. A space typed after a word counts as whitespace too, which
    // moves the player on to the next field.
    connect(field, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        clearProblem();
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) {
            spread(index, text);
        }
    });
    connect(field->completer(), qOverload<const QString&>(&QCompleter::activated), this,
            [this, index] {
                // Accepting a suggestion moves on to the next word; the last field keeps the
                // focus.
                if (index + 1 < fields_.size()) {
                    fields_.at(index + 1)->setFocus();
                }
            });
    fields_.append(field);
    return field;
}

// Deals the words out from the edited field onwards, replacing what the following fields held.
// Twelve words pasted into field 0 fill fields 0 to 10 one by one, and the twelfth goes to field
// 11. Three words pasted into field 10 put one there and the other two together in field 11.
void RestaurarBilleteraDialog::spread(int index, const QString& text) {
    QStringList words = game::recoveryPhraseWords(text);
    const int last = static_cast<int>(fields_.size()) - 1;
    int target = index;
    for (; !words.isEmpty() && target < last; ++target) {
        fields_.at(target)->setText(words.takeFirst());
    }
    if (!words.isEmpty()) {
        // Surplus words are kept in the last field, not dropped, so the check of the phrase counts
        // them and reports the wrong length.
        fields_.at(last)->setText(words.join(QLatin1Char(' ')));
        for (QString& word : words) {
            overwrite(word);
        }
    } else if (target == index) {
        fields_.at(index)->clear(); // only spaces
    }
    fields_.at(std::min(target, last))->setFocus();
}

bool RestaurarBilleteraDialog::eventFilter(QObject* watched, QEvent* event) {
    // A watched object that is not a line edit casts to null, which is not in fields_, and goes on
    // to the base class.
    if (isCopyRequest(event) && fields_.contains(qobject_cast<QLineEdit*>(watched))) {
        event->accept();
        return true;
    }
    return ui::Dialog::eventFilter(watched, event);
}

void RestaurarBilleteraDialog::restaurarPressed() {
    QStringList words;
    for (const QLineEdit* field : fields_) {
        words.append(field->text());
    }
    QString text = words.join(QLatin1Char(' '));
    for (QString& word : words) {
        overwrite(word);
    }
    game::RecoveryPhrase read = game::readRecoveryPhrase(text);
    overwrite(text);
    if (!read.isValid()) {
        showProblem(read);
        return;
    }
    // Stored before done, because restaurar takes phrase_ as soon as the dialog's result reaches
    // it.
    phrase_ = std::exchange(read.phrase, QString());
    done(kRestaurar);
}

void RestaurarBilleteraDialog::showProblem(const game::RecoveryPhrase& read) {
    problem_->setText(recoveryPhraseProblemText(read));
    problem_->show();
    // The problem line has just changed the content's height, so the dialog is placed anew.
    place();
    if (read.problem != game::RecoveryPhrase::Problem::UnknownWord) {
        return;
    }
    // The position counts words, and a field may hold more than one (a pasted phrase).
    int counted = 0;
    // Adds up words field by field until the reported position is reached. With one word in the
    // first field, none in the second and two in the third, the counts run 1, 1, 3, so position 3
    // marks the third field.
    for (QLineEdit* field : fields_) {
        counted += static_cast<int>(game::recoveryPhraseWords(field->text()).size());
        if (counted >= read.unknownPosition) {
            field->setStyleSheet(kMarked);
            field->setFocus();
            return;
        }
    }
}

void RestaurarBilleteraDialog::clearProblem() {
    // Runs on each edit, so it returns early when no problem is on show and leaves the styles and
    // the layout alone.
    if (problem_->isHidden()) {
        return;
    }
    problem_->hide();
    for (QLineEdit* field : fields_) {
        field->setStyleSheet(QString());
    }
    place();
}

void RestaurarBilleteraDialog::wipe() {
    for (QLineEdit* field : fields_) {
        // setText, unlike clear, also drops the field's undo history with the earlier texts.
        field->setText(QString(field->text().size(), QLatin1Char(' ')));
        field->setText(QString());
        // The completer remembers the last typed prefix on its own, apart from the field's text.
        field->completer()->setCompletionPrefix(QString());
    }
}

} // namespace cascalux::nido
