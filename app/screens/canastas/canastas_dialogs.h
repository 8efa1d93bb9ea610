#pragma once

#include "app/screens/canastas/canastas_view.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace cascalux::ui {
class ProgressDialog;
} // namespace cascalux::ui

namespace cascalux::canastas {

// The basket screen's notices, questions and message dialogs, and its way on to the incubator.
// Each dialog covers the screen's window; when the window goes away while one is open, the
// coroutine that asked is never resumed.
class CanastasDialogs {
public:
    using IncubadoraFactory = std::function<QWidget*(const incubadora::IncubadoraArgs&)>;

    // The screen (any widget in its window) outlives this object; the factory makes the
    // incubator that abrirIncubadora opens.
    CanastasDialogs(QWidget* screen, IncubadoraFactory incubadoraScreen);

    // Opens the notice, in place of the one on show if any; the player cannot close it.
    void showNotice(CanastasNotice notice);
    // Closes the notice on show, if any.
    void closeNotice();
    // "Canasta n": true only for "Entrar"; "Cancelar" and a tap outside are false.
    QCoro::Task<bool> confirmarEntrada(int canasta, qint64 participantes);
    // Title and message in white on the background, one button "Aceptar"; a tap outside closes
    // it too. Resumes when it is closed.
    QCoro::Task<> mostrarDialogo(QString title, QString message, QRgb background);
    // The entry sent and not confirmed yet, with its transaction hash; resumes when closed.
    QCoro::Task<> entradaEnviada(QString transactionHash);
    // "¿Quieres salir?": true only for "Salir"; "Cancelar" and a tap outside are false.
    QCoro::Task<bool> confirmarSalida();
    // Pushes the incubator on the window's navigation stack.
    void abrirIncubadora(const incubadora::IncubadoraArgs& args);

private:
    QWidget* screen_;
    IncubadoraFactory incubadoraScreen_;
    QPointer<ui::ProgressDialog> notice_;
};

} // namespace cascalux::canastas
