#pragma once

#include "app/ui/dialog.h"

#include <optional>

class QLineEdit;

namespace cascalux::nido {

// "Ingresar Hash": one field for a payment hash. "Entrar" closes it only with a hash of the right
// form (trimmed) and otherwise says it is invalid; "Cancelar", a click outside and Escape leave it
// without one.
class IngresarHashDialog : public ui::Dialog {
    Q_OBJECT

public:
    IngresarHashDialog(const QWidget* anyWidgetInWindow, const QString& inicial);

    // Shows the dialog and waits: the trimmed hash once accepted, nothing when left.
    QCoro::Task<std::optional<QString>> ingresar();

private:
    void entrar();

    QLineEdit* field_;
    QString hash_;
};

} // namespace cascalux::nido
