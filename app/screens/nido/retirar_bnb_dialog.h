#pragma once

#include "app/screens/nido/nido_view.h"
#include "app/ui/dialog.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cascalux::nido {

// "💸 Retirar BNB": the destination and the amount in BNB, checked as they are typed, with the
// network fee and the total. "Máximo" fills in everything but the fee. "Continuar" is enabled
// only while both are accepted; "Cancelar", a click outside and Escape leave without a
// withdrawal.
class RetirarBnbDialog : public ui::Dialog {
    Q_OBJECT

public:
    RetirarBnbDialog(const QWidget* anyWidgetInWindow, RetiroFormulario formulario);

    // Shows the dialog and waits: the request once "Continuar" is pressed, nothing when left.
    QCoro::Task<std::optional<RetiroPedido>> pedir();

private:
    void check();
    // The amount's refusal, if any; sets amount_.
    QString checkAmount();
    void fillMaximum();

    RetiroFormulario formulario_;
    QLineEdit* addressField_;
    QLabel* addressMessage_;
    QLabel* destination_;
    QLineEdit* amountField_;
    QLabel* amountMessage_;
    QLabel* total_;
    QPushButton* continuar_;
    game::WithdrawalDestination checked_;
    std::optional<Wei> amount_;
    // The amount field holds what "Máximo" filled in.
    bool maximum_ = false;
};

} // namespace cascalux::nido
