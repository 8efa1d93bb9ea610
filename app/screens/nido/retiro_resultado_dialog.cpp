/*
 * Turns a withdrawal's outcome into a title, a colour and a message, and lays them out above the
 * transaction hash. Everything is built in the constructor from the result passed in, which is not
 * kept; cerrar() then just opens the dialog and waits.
 */
#include "app/screens/nido/retiro_resultado_dialog.h"

#include "app/game/bnb_amount.h"
#include "app/game/explorer_urls.h"
#include "app/ui/boxes.h"
#include "app/ui/explorer_link.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

using Outcome = WithdrawalResult::Outcome;

struct Shown {
    QString title;
    QRgb colour;
    QString text;
};

// Pending leaves the switch for the return at the end, so an outcome without a case of its own
// would also read as still in process, the wording that tells the player not to repeat the
// withdrawal.
Shown shownFor(const WithdrawalResult& result) {
    const QString amount = game::bnbAmountText(result.order.amount);
    switch (result.outcome) {
    case Outcome::Confirmed:
        // Both values go in with one arg() call, which replaces them in a single pass: an amount
        // of 0.5 gives "Enviaste 0.5 BNB a:" with the address on the next line.
        return {QStringLiteral("✅ Retiro confirmado"), ui::theme::kGreen,
                QStringLiteral("Enviaste %1 BNB a:\n%2").arg(amount, result.order.to)};
    case Outcome::Reverted:
        return {QStringLiteral("❌ Retiro revertido"), ui::theme::kRed,
                QStringLiteral("La red rechazó el envío de %1 BNB: el monto sigue en tu "
                               "billetera y solo se cobró la comisión de red.")
                    .arg(amount)};
    case Outcome::Pending:
        break;
    }
    return {
        QStringLiteral("⏳ Retiro en proceso"), ui::theme::kYellow,
        QStringLiteral("Tu retiro de %1 BNB fue enviado, pero aún no se confirma.\n\n⚠️ No "
                       "lo repitas: lo revisamos cada vez que abres esta pantalla.")
            .arg(amount)};
}

} // namespace

RetiroResultadoDialog::RetiroResultadoDialog(const QWidget* anyWidgetInWindow,
                                             const WithdrawalResult& result)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("retiroResultadoDialog"));
    const Shown shown = shownFor(result);
    setTitle(shown.title);
    setTitleColor(shown.colour);
    setDismissable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = ui::theme::text(shown.text);
    text->setObjectName(QStringLiteral("dialogText"));
    layout->addWidget(text);
    layout->addWidget(
        ui::theme::text(QStringLiteral("Hash de la transacción:"), ui::theme::kYellow));
    auto* row = new QHBoxLayout;
    // The label, the copy button and the explorer link all take the same hash, so what is copied
    // is what is shown.
    QLabel* hash = ui::valueText(result.transactionHash);
    hash->setObjectName(QStringLiteral("hashTransaccion"));
    // The stretch of 1 gives the hash the spare width of the row.
    row->addWidget(hash, 1);
    row->addWidget(ui::copyButton(result.transactionHash));
    layout->addLayout(row);
    ui::addExplorerLink(layout, game::ExplorerUrls::ofBuild().transaction(result.transactionHash));
    setContent(content);
    addAction(QStringLiteral("Cerrar"), 0, ui::theme::kWhite);
}

QCoro::Task<> RetiroResultadoDialog::cerrar() {
    // The result is dropped: "Cerrar" is the one action added, so there is no choice to report.
    co_await open();
}

} // namespace cascalux::nido
