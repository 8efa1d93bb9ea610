/*
 * Builds the whole content of the dialog for a sent entry in its constructor: the text, then a row
 * with the hash and its copy button, then the explorer link, and last the closing action. Nothing
 * changes afterwards, so a dialog serves one transaction.
 */
#include "app/screens/canastas/entrada_enviada_dialog.h"

#include "app/game/explorer_urls.h"
#include "app/ui/boxes.h"
#include "app/ui/explorer_link.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::canastas {

EntradaEnviadaDialog::EntradaEnviadaDialog(const QWidget* anyWidgetInWindow,
                                           const QString& transactionHash)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("entradaEnviadaDialog"));
    setTitle(kTitulo);
    setBackground(QColor::fromRgba(ui::theme::kBlue));
    setDismissable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = ui::theme::text(kTexto);
    text->setObjectName(QStringLiteral("dialogText"));
    layout->addWidget(text);

    auto* row = new QHBoxLayout;
    // A line field shows any text literally, and lets the player select and copy it.
    auto* hash = new QLineEdit(transactionHash);
    hash->setObjectName(QStringLiteral("transactionHash"));
    hash->setReadOnly(true);
    // Setting a text leaves the cursor at its end, so a hash wider than the field would show its
    // tail; position 0 shows it from "0x".
    hash->setCursorPosition(0);
    row->addWidget(hash, 1);
    row->addWidget(ui::copyButton(transactionHash));
    layout->addLayout(row);
    // The link is built from the same hash that the field shows and the button copies.
    ui::addExplorerLink(layout, game::ExplorerUrls::ofBuild().transaction(transactionHash));
    setContent(content);
    addAction(QStringLiteral("Aceptar"), 0, ui::theme::kWhite);
}

} // namespace cascalux::canastas
