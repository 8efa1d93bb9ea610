#pragma once

#include "app/ui/dialog.h"

namespace cascalux::nido {

// The payment left and its hash has not shown up yet: says so, asks the player not to pay
// again, and shows the transaction's hash whole, to select or copy.
class PagoPendienteDialog : public ui::Dialog {
    Q_OBJECT

public:
    PagoPendienteDialog(const QWidget* anyWidgetInWindow, const QString& transactionHash);

    // Shows the dialog and waits: true for "Copiar Hash de la transacción".
    QCoro::Task<bool> cerrar();
};

} // namespace cascalux::nido
