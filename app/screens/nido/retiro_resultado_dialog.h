#pragma once

#include "app/screens/nido/bnb_withdrawal.h"
#include "app/ui/dialog.h"

namespace cascalux::nido {

// The result of a withdrawal: confirmed, reverted or still on its way, with the transaction's
// hash to copy and its explorer link. "Cerrar" closes it.
class RetiroResultadoDialog : public ui::Dialog {
    Q_OBJECT

public:
    RetiroResultadoDialog(const QWidget* anyWidgetInWindow, const WithdrawalResult& result);

    // Shows the dialog and waits until it is closed.
    QCoro::Task<> cerrar();
};

} // namespace cascalux::nido
