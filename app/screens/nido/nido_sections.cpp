/*
 * Builds two boxes of the wallet block as widget trees, one around a given address and one around
 * fixed texts. Neither function keeps state: each call returns a new box without a parent, so the
 * caller must place it in a layout or delete it.
 */
#include "app/screens/nido/nido_sections.h"

#include "app/game/explorer_urls.h"
#include "app/screens/nido/nido_texts.h"
#include "app/ui/box.h"
#include "app/ui/boxes.h"
#include "app/ui/explorer_link.h"
#include "app/ui/qr_code_view.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::nido::sections {

QWidget* depositSection(const QString& address) {
    auto* box = new ui::Box(QStringLiteral("depositSection"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(ui::fixedHeading(QStringLiteral("Depositar")));
    layout->addWidget(new ui::QrCodeView(address), 0, Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    QLabel* value = ui::valueText(address);
    value->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the address the spare width; the button, at stretch 0, takes none of it.
    row->addWidget(value, 1);
    row->addWidget(ui::copyButton(address));
    // Until this call the row, its label and its button have no parent; addLayout hands them to
    // the box, which deletes them with itself.
    layout->addLayout(row);
    ui::addExplorerLink(layout, game::ExplorerUrls::ofBuild().address(address));
    return box;
}

QWidget* withdrawalSection() {
    auto* box = new ui::Box(QStringLiteral("withdrawalSection"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(ui::fixedHeading(QStringLiteral("Cómo Retirar")));
    QLabel* guidance = ui::fixedText(texts::kRetiroTexto);
    guidance->setAlignment(Qt::AlignCenter);
    layout->addWidget(guidance);
    QLabel* warning = ui::fixedHeading(QStringLiteral("ADVERTENCIA"));
    ui::theme::setTextColor(warning, ui::theme::kRed);
    warning->setObjectName(QStringLiteral("advertencia"));
    layout->addWidget(warning);
    QLabel* paragraphs = ui::fixedText(texts::kRetiroAdvertencia);
    paragraphs->setAlignment(Qt::AlignCenter);
    layout->addWidget(paragraphs);
    return box;
}

} // namespace cascalux::nido::sections
