#pragma once

#include "app/screens/incubadora/incubadora_args.h"

#include <QCoro/QCoroTask>
#include <QRgb>
#include <QString>

namespace cascalux::canastas {

// The notices of the basket screen that the player cannot close.
enum class CanastasNotice {
    VerificandoCanasta, // "⏳ Verificando estado de Canasta..." while a basket is read
    ProcesandoEntrada,  // "⏳ Procesando tu entrada..." while the entry is sent and followed
};

// What the basket screen's state and its entry flow ask of the view. The screen implements it
// with real widgets; tests script it.
class CanastasView {
public:
    virtual ~CanastasView() = default;

    // Opens the notice, in place of the one on show if any.
    virtual void showNotice(CanastasNotice notice) = 0;
    // Closes the notice on show, if any.
    virtual void closeNotice() = 0;
    // "Canasta n" with the players shown: true only for "Entrar"; a tap outside is false.
    virtual QCoro::Task<bool> confirmarEntrada(int canasta, qint64 participantes) = 0;
    // A message with one button "Aceptar"; resumes when it is closed.
    virtual QCoro::Task<> mostrarDialogo(QString title, QString message, QRgb background) = 0;
    // The entry was sent and is not confirmed yet: its transaction hash, to copy, and where to
    // follow its draw. Resumes when it is closed.
    virtual QCoro::Task<> entradaEnviada(QString transactionHash) = 0;
    // A transient notice at the bottom of the window.
    virtual void avisar(QString text) = 0;
    // Pushes the incubator above the basket screen.
    virtual void abrirIncubadora(const incubadora::IncubadoraArgs& args) = 0;
};

} // namespace cascalux::canastas
