#pragma once

#include "app/ui/dialog.h"

namespace cascalux::nido {

// "Confirmar Pago": the nest's display price and name and the warning that a payment cannot be
// undone. Only "Pagar" confirms; "Cancelar", a click outside and Escape do not.
class ConfirmarPagoDialog : public ui::Dialog {
    Q_OBJECT

public:
    ConfirmarPagoDialog(const QWidget* anyWidgetInWindow, const QString& nombre, double precioBnb);

    // Shows the dialog and waits: true only for "Pagar".
    QCoro::Task<bool> confirmar();
};

} // namespace cascalux::nido
