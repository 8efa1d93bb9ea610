/*
 * Asks the player to confirm a withdrawal order and reports the answer as a bool. The text is
 * built apart from the dialog and takes its figures from the order alone, so what is shown follows
 * the order that is passed on.
 */
#include "app/screens/nido/confirmar_retiro.h"

#include "app/game/bnb_amount.h"
#include "app/game/withdrawal_destination.h"
#include "app/ui/dialogs.h"

namespace cascalux::nido {

QString textoConfirmacionRetiro(const WithdrawalOrder& order) {
    // One arg() call fills the four markers in a single pass, so inserted text is not searched for
    // markers again.
    QString text =
        QStringLiteral(
            "Vas a enviar %1 BNB a esta dirección:\n\n%2\n\nComisión de red: %3 BNB\n"
            "Total: %4 BNB\n\n⚠️ Revisa la dirección: un envío en la Blockchain no se "
            "puede deshacer.")
            .arg(game::bnbAmountText(order.amount), order.to, game::bnbAmountText(order.fee()),
                 game::bnbAmountText(order.total()));
    if (order.toGameContract) {
        // Built just to reuse the destination's own message() text; nothing is validated here.
        const game::WithdrawalDestination contract{game::WithdrawalDestination::Verdict::Accepted,
                                                   order.to, true};
        text += QStringLiteral("\n\n") + contract.message();
    }
    return text;
}

QCoro::Task<bool> confirmarRetiro(QWidget* screen, WithdrawalOrder order) {
    ui::Confirmation question;
    question.title = QStringLiteral("💸 Confirmar retiro");
    question.text = textoConfirmacionRetiro(order);
    question.noLabel = QStringLiteral("Cancelar");
    question.noColour = ui::theme::kRed;
    question.yesLabel = QStringLiteral("Enviar");
    question.yesColour = ui::theme::kGreen;
    question.objectName = QStringLiteral("confirmarRetiroDialog");
    co_return co_await ui::askConfirmation(screen, question) == ui::DialogAnswer::Yes;
}

} // namespace cascalux::nido
