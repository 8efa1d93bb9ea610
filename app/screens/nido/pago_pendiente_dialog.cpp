/*
 * Tells the player that a payment was sent but not yet confirmed, and offers its transaction hash.
 * The constructor builds the message, the selectable hash and the explorer link; cerrar opens the
 * dialog and returns whether a copy was asked for. The awaiting code has to do the copying itself.
 */
#include "app/screens/nido/pago_pendiente_dialog.h"

#include "app/game/explorer_urls.h"
#include "app/screens/nido/nido_texts.h"
#include "app/ui/explorer_link.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

constexpr int kCerrar = 0;
constexpr int kCopiar = 1;

} // namespace

PagoPendienteDialog::PagoPendienteDialog(const QWidget* anyWidgetInWindow,
                                         const QString& transactionHash)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("pagoPendienteDialog"));
    setTitle(texts::kPagoPendienteTitulo);
    setDismissable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = ui::theme::text(texts::kPagoPendiente);
    text->setObjectName(QStringLiteral("dialogText"));
    layout->addWidget(text);
    layout->addWidget(ui::theme::text(texts::kHashTransaccion, ui::theme::kYellow));
    // Kept whole, unlike a saved payment hash in PagoConfirmadoDialog: it is what the player needs
    // to look the payment up.
    QLabel* hash = ui::theme::text(transactionHash);
    hash->setObjectName(QStringLiteral("hashTransaccion"));
    hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hash);
    ui::addExplorerLink(layout, game::ExplorerUrls::ofBuild().transaction(transactionHash));
    setContent(content);
    addAction(texts::kCopiarHashTransaccion, kCopiar, ui::theme::kWhite);
    addAction(texts::kEntendido, kCerrar, ui::theme::kGreen);
}

QCoro::Task<bool> PagoPendienteDialog::cerrar() {
    // True for kCopiar alone; kCerrar gives false, and both close the dialog.
    co_return co_await open() == kCopiar;
}

} // namespace cascalux::nido
