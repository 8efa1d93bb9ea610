#pragma once

#include <QPointer>
#include <qcoro/qcorotask.h>

class QWidget;

namespace cascalux::ui {
class Dialog;
} // namespace cascalux::ui

namespace cascalux::incubadora {

// The incubator's two dialogs over its window. A dialog still open when the screen goes is
// closed with it, as dismissed.
class IncubadoraDialogs {
public:
    // The screen outlives this object.
    explicit IncubadoraDialogs(QWidget* screen);
    ~IncubadoraDialogs();
    IncubadoraDialogs(const IncubadoraDialogs&) = delete;
    IncubadoraDialogs& operator=(const IncubadoraDialogs&) = delete;

    // "Información importante", closed by "Cerrar".
    void mostrarInformacion();
    // "¿Quieres salir?": true only for "Salir"; "Cancelar" and a dismissal are false.
    QCoro::Task<bool> confirmarSalida();

private:
    QWidget* screen_;
    QPointer<ui::Dialog> informacion_;
    QPointer<ui::Dialog> salida_;
};

} // namespace cascalux::incubadora
