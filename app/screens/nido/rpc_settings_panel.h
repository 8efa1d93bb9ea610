#pragma once

#include <QWidget>

class QPushButton;

namespace cascalux::nido {

class NidoScreenState;

// "Cambiar RPC": the endpoint chooser with each endpoint's mark from the last check, "🩺 Probar
// RPCs", "Agregar RPC", the added endpoints with their delete
// buttons and the endpoint in use. Built from the state's fields; the screen builds a new one
// after every change.
class RpcSettingsPanel : public QWidget {
    Q_OBJECT

public:
    RpcSettingsPanel(NidoScreenState& state, QWidget* parent = nullptr);

private:
    QWidget* chooser();
    QPushButton* probarButton();
    QWidget* addedEndpoints();
    QWidget* currentEndpoint();

    NidoScreenState& state_;
};

// A chooser item: the endpoint's mark (when checked) before its URL, so that a cut URL keeps it.
QString chooserItemText(const QString& url, const QString& marca);

} // namespace cascalux::nido
