/*
 * Shows the hash a confirmed payment produced and reports whether the player wants it copied. The
 * constructor builds the content and the two buttons, and continuar opens the dialog and reduces
 * its result to a bool. Nothing here touches the clipboard: the copy is left to whoever awaits
 * continuar.
 */
#include "app/screens/nido/pago_confirmado_dialog.h"

#include "app/game/explorer_urls.h"
#include "app/game/short_text.h"
#include "app/screens/nido/nido_texts.h"
#include "app/ui/explorer_link.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

constexpr int kSinCopiar = 0;
constexpr int kCopiar = 1;

} // namespace

PagoConfirmadoDialog::PagoConfirmadoDialog(const QWidget* anyWidgetInWindow,
                                           const QString& paymentHash, bool saved,
                                           const QString& transactionHash)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("pagoConfirmadoDialog"));
    setTitle(QStringLiteral("¡Pago Confirmado!"));
    setTitleColor(ui::theme::kGreen);
    // Leaving by accident could lose sight of a hash that was just paid for, so one of the two
    // buttons has to be pressed.
    setDismissable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text =
        ui::theme::text(QStringLiteral("Tu pago ha sido procesado. Este es tu Hash de entrada:"));
    text->setObjectName(QStringLiteral("dialogText"));
    layout->addWidget(text);
    // An unsaved hash is shown whole because this may be the player's only chance to select it by
    // mouse; a shortened one would be useless for entering later.
    QLabel* hash = ui::theme::text(saved ? game::shortText(paymentHash) : paymentHash);
    hash->setObjectName(QStringLiteral("hashCorto"));
    hash->setAlignment(Qt::AlignCenter);
    hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hash);
    if (!saved) {
        QLabel* warning = ui::theme::text(texts::kHashSinGuardar, ui::theme::kRed);
        warning->setObjectName(QStringLiteral("hashSinGuardar"));
        layout->addWidget(warning);
    }
    ui::addExplorerLink(layout, game::ExplorerUrls::ofBuild().transaction(transactionHash));
    setContent(content);
    addAction(QStringLiteral("Copiar y continuar"), kCopiar, ui::theme::kWhite);
    addAction(QStringLiteral("Continuar sin copiar"), kSinCopiar, ui::theme::kGreen);
}

QCoro::Task<bool> PagoConfirmadoDialog::continuar() {
    co_return co_await open() == kCopiar;
}

} // namespace cascalux::nido
