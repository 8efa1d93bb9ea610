/*
 * Builds the question put to the player before an entry payment and turns the answer into a bool.
 * The constructor stacks two text labels in one content widget and adds two buttons, each with its
 * own result code; confirmar() opens the dialog and compares the code it closes with.
 */
#include "app/screens/nido/confirmar_pago_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

constexpr int kCancelar = 0;
constexpr int kPagar = 1;

} // namespace

ConfirmarPagoDialog::ConfirmarPagoDialog(const QWidget* anyWidgetInWindow, const QString& nombre,
                                         double precioBnb)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("confirmarPagoDialog"));
    setTitle(QStringLiteral("Confirmar Pago"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The price is shown with three fixed decimals, so 0.05 reads 0.050 and 0.0126 is rounded to
    // 0.013.
    for (const QString& text :
         {QStringLiteral("🔑 Paga ") + QString::number(precioBnb, 'f', 3) +
              QStringLiteral(" BNB para entrar a ") + nombre +
              QStringLiteral("\n\n❗️ Tu billetera paga monto y gas siempre; excepto cuando se "
                             "elige el ganador.\n"),
          QStringLiteral(
              "⚠️ Blockchain es IRREVERSIBLE\n\n⚠️ No hay reclamos de ningún tipo.")}) {
        QLabel* label = ui::theme::text(text);
        label->setObjectName(QStringLiteral("dialogText"));
        layout->addWidget(label);
    }
    setContent(content);
    addAction(QStringLiteral("Cancelar"), kCancelar, ui::theme::kRed);
    addAction(QStringLiteral("Pagar"), kPagar, ui::theme::kGreen);
}

QCoro::Task<bool> ConfirmarPagoDialog::confirmar() {
    // Every result other than kPagar counts as a no.
    co_return co_await open() == kPagar;
}

} // namespace cascalux::nido
