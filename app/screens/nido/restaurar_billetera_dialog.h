#pragma once

#include "app/game/recovery_phrase.h"
#include "app/ui/dialog.h"

#include <QList>
#include <optional>

class QLabel;
class QLineEdit;

namespace cascalux::nido {

// "🔑 Restaurar billetera": twelve numbered fields, one per word, each completing from the
// BIP-39 English list as the player types; a phrase pasted (or typed with spaces) into one
// field spreads over it and the fields after it. "Restaurar" closes it only with a valid phrase
// and otherwise says what is wrong (which word is unknown, the count, the checksum) and marks the
// unknown word's field. "Cancelar", a click outside and Escape leave it without one.
//
// The words stay in the dialog: the fields show them (the player checks what was typed) but
// give nothing to the clipboard, the primary selection or a context menu, no accessible name or
// description holds them, and the fields are wiped when the dialog finishes.
class RestaurarBilleteraDialog : public ui::Dialog {
    Q_OBJECT

public:
    explicit RestaurarBilleteraDialog(const QWidget* anyWidgetInWindow);
    ~RestaurarBilleteraDialog() override;

    // Shows the dialog and waits: the phrase once restored (12 words separated by single
    // spaces), nothing when left.
    QCoro::Task<std::optional<QString>> restaurar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* wordField(int index);
    // The player's text from the field at index on: its words fill that field and the ones
    // after it, every word beyond the last field going into the last one.
    void spread(int index, const QString& text);
    void restaurarPressed();
    void showProblem(const game::RecoveryPhrase& read);
    void clearProblem();
    void wipe();

    QList<QLineEdit*> fields_;
    QLabel* problem_;
    std::optional<QString> phrase_;
};

// What the dialog tells the player about a phrase that is not valid.
QString recoveryPhraseProblemText(const game::RecoveryPhrase& read);

} // namespace cascalux::nido
