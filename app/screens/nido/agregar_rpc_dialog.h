#pragma once

#include "app/ui/dialog.h"

namespace cascalux::nido {

class NidoScreenState;

// "Agregar RPC": the URL and chain ID fields, kept in the state between openings, a red
// "Cancelar" that clears them and a green "Guardar" that closes only when the state accepts.
class AgregarRpcDialog : public ui::Dialog {
    Q_OBJECT

public:
    AgregarRpcDialog(const QWidget* anyWidgetInWindow, NidoScreenState& state);
};

} // namespace cascalux::nido
