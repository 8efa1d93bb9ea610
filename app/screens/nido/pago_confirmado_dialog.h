#pragma once

#include "app/ui/dialog.h"

namespace cascalux::nido {

// "¡Pago Confirmado!": the new payment hash, shortened, and the way on to the baskets with or
// without copying it. Only its buttons close it. A hash that could not be saved is shown whole,
// with a warning to copy it. The payment's transaction has its explorer link.
class PagoConfirmadoDialog : public ui::Dialog {
    Q_OBJECT

public:
    PagoConfirmadoDialog(const QWidget* anyWidgetInWindow, const QString& paymentHash, bool saved,
                         const QString& transactionHash);

    // Shows the dialog and waits: true for "Copiar y continuar", false for "Continuar sin
    // copiar".
    QCoro::Task<bool> continuar();
};

} // namespace cascalux::nido
