/*
 * Asks how the player wants to enter a nest and turns the pressed button into an OpcionNido. The
 * constructor gives each button its enumerator's number as the dialog result, and elegir opens the
 * dialog and casts that number back.
 */
#include "app/screens/nido/opciones_nido_dialog.h"

#include <QLabel>

namespace cascalux::nido {

OpcionesNidoDialog::OpcionesNidoDialog(const QWidget* anyWidgetInWindow, bool hayHash)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("opcionesNidoDialog"));
    setTitle(QStringLiteral("Opciones de Entrada"));
    QLabel* text = ui::theme::text(
        hayHash ? QStringLiteral("🎉 Hemos detectado un Hash no usado en tu App. ¿Qué deseas hacer?")
                : QStringLiteral("Selecciona una opción para continuar."));
    text->setObjectName(QStringLiteral("dialogText"));
    setContent(text);
    addAction(QStringLiteral("Cancelar"), static_cast<int>(OpcionNido::Cancelar), ui::theme::kRed);
    addAction(QStringLiteral("Entrar con Hash"), static_cast<int>(OpcionNido::EntrarConHash),
              ui::theme::kWhite);
    addAction(QStringLiteral("Pagar"), static_cast<int>(OpcionNido::Pagar), ui::theme::kGreen);
}

QCoro::Task<OpcionNido> OpcionesNidoDialog::elegir() {
    // The result is cast only after kDismissed is ruled out, since that code stands for no button.
    // Anything else is a number registered by addAction above: Pagar, the third enumerator,
    // travels as 2 and comes back as Pagar.
    const int result = co_await open();
    co_return result == kDismissed ? OpcionNido::Cancelar : static_cast<OpcionNido>(result);
}

} // namespace cascalux::nido
