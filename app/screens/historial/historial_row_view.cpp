/*
 * Lays out one history row as a box of three lines: title and amount, place, then block and
 * explorer link. The wording comes from the texts functions, while the colour of the amount is
 * chosen here by kind. Everything is built once in the constructor and there is no update path, so
 * a changed row needs a new view.
 */
#include "app/screens/historial/historial_row_view.h"

#include "app/screens/historial/historial_texts.h"
#include "app/ui/boxes.h"
#include "app/ui/explorer_link.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::historial {

namespace {

// Returns the label it was given, so that it can be created, named and added to a layout in one
// expression.
QLabel* named(QLabel* label, const QString& objectName) {
    label->setObjectName(objectName);
    return label;
}

// Incoming money green, outgoing white, money that did not arrive red.
QRgb amountColour(HistorialRow::Kind kind) {
    switch (kind) {
    case HistorialRow::Kind::Premio:
    case HistorialRow::Kind::Reembolso:
        return ui::theme::kGreen;
    case HistorialRow::Kind::PagoFallido:
        return ui::theme::kRed;
    case HistorialRow::Kind::Pago:
    case HistorialRow::Kind::Entrada:
        // Payments and entries leave the switch for the white below; an entry has no amount to
        // colour anyway.
        break;
    }
    return ui::theme::kWhite;
}

} // namespace

HistorialRowView::HistorialRowView(const HistorialRow& row, const game::ExplorerUrls& explorer,
                                   QWidget* parent)
    : ui::Box(QStringLiteral("historialFila"), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(named(ui::fixedText(texts::rowTitle(row), ui::theme::kYellow),
                         QStringLiteral("filaTitulo")),
                   1);
    const QString amount = texts::rowAmount(row);
    // An entry moves no money and its amount text is empty, so no label is made and the title has
    // the line to itself.
    if (!amount.isEmpty()) {
        QLabel* monto =
            named(ui::fixedText(amount, amountColour(row.kind)), QStringLiteral("filaMonto"));
        monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        top->addWidget(monto);
    }
    layout->addLayout(top);
    layout->addWidget(named(ui::fixedText(texts::rowPlace(row)), QStringLiteral("filaLugar")));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(
        named(ui::fixedText(texts::rowBlock(row), ui::theme::kGrey), QStringLiteral("filaBloque")),
        1);
    // Added after the block's text, which has the stretch, so the link sits at the right end.
    ui::addExplorerLink(bottom, explorer.transaction(row.transactionHash),
                        ui::ExplorerLink::Form::Compact);
    layout->addLayout(bottom);
}

} // namespace cascalux::historial
