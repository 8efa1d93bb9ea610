#pragma once

#include "app/screens/nido/nido_view.h"
#include "app/ui/dialog.h"

namespace cascalux::nido {

// "Opciones de Entrada": the stored hash or the payment, its text telling whether an unused hash
// was found. A click outside or Escape counts as "Cancelar".
class OpcionesNidoDialog : public ui::Dialog {
    Q_OBJECT

public:
    OpcionesNidoDialog(const QWidget* anyWidgetInWindow, bool hayHash);

    // Shows the dialog and waits for the player's choice.
    QCoro::Task<OpcionNido> elegir();
};

} // namespace cascalux::nido
