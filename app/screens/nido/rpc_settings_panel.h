#pragma once

#include <QWidget>

namespace cascalux::nido {

class NidoScreenState;

// "Cambiar RPC": the endpoint chooser, "Agregar RPC", the added endpoints with their delete
// buttons and the endpoint in use. Built from the state's fields; the screen builds a new one
// after every change.
class RpcSettingsPanel : public QWidget {
    Q_OBJECT

public:
    RpcSettingsPanel(NidoScreenState& state, QWidget* parent = nullptr);

private:
    QWidget* chooser();
    QWidget* addedEndpoints();
    QWidget* currentEndpoint();

    NidoScreenState& state_;
};

} // namespace cascalux::nido
