#pragma once

#include "app/screens/canastas/canastas_args.h"
#include "app/screens/incubadora/incubadora_args.h"
#include "app/screens/nido/nido_view.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace cascalux::ui {
class ProgressDialog;
} // namespace cascalux::ui

namespace cascalux::nido {

// The nest screen's entry dialogs, progress dialogs, clipboard and way on to the basket screen.
// Each dialog covers the screen's window; when the window goes away while one is open, the
// coroutine that asked is never resumed.
class NidoDialogs {
public:
    using CanastasScreenFactory = std::function<QWidget*(const canastas::CanastasArgs&)>;

    // The screen (any widget in its window) outlives this object; the factory makes the basket
    // screen that abrirCanastas opens.
    NidoDialogs(QWidget* screen, CanastasScreenFactory canastasScreen);

    // Opens the progress dialog, in place of the one on show if any.
    void showProgress(NidoProgress progress);
    // Closes the progress dialog on show, if any.
    void closeProgress();
    // "Opciones de Entrada"; hayHash chooses its text. The name is not shown.
    QCoro::Task<OpcionNido> mostrarOpcionesNido(QString nombre, bool hayHash);
    // "Confirmar Pago" with the display price: true only for "Pagar".
    QCoro::Task<bool> confirmarPago(QString nombre, double precioBnb);
    // "Ingresar Hash" filled with the initial text: the trimmed hash once accepted.
    QCoro::Task<std::optional<QString>> ingresarHash(QString inicial);
    // "¡Pago Confirmado!" with the shortened hash: true for "Copiar y continuar".
    QCoro::Task<bool> mostrarPagoConfirmado(QString paymentHash, bool saved,
                                            QString transactionHash);
    // The payment left without its hash yet; copies the transaction's hash when asked.
    QCoro::Task<> mostrarPagoPendiente(QString transactionHash);
    // Puts the text on the clipboard and says "Copiado al portapapeles".
    void copyToClipboard(const QString& text);
    // Pushes the basket screen on the window's navigation stack.
    void abrirCanastas(const canastas::CanastasArgs& args);
    // Pushes the incubator on the window's navigation stack.
    void abrirIncubadora(const incubadora::IncubadoraArgs& args);
    void abrirHistorial(const historial::HistorialArgs& args,
                        const historial::HistorialDependencies& dependencies);
    // The search for the wallet's hashes, until the player closes its dialog.
    QCoro::Task<> seguirBusquedaHashes(HashRecovery& recovery);
    // The restore dialog: the phrase once restored, nothing when left.
    QCoro::Task<std::optional<QString>> pedirFraseRecuperacion();
    // "¿Buscar tus Hashes y sorteos en la Blockchain?": true for "🔎 Buscar".
    QCoro::Task<bool> ofrecerBusquedaTrasRestaurar();
    // "💸 Retirar BNB": the request once accepted, nothing when left.
    QCoro::Task<std::optional<RetiroPedido>> pedirRetiro(RetiroFormulario formulario);
    // "💸 Confirmar retiro": true only for "Enviar".
    QCoro::Task<bool> confirmarRetiro(WithdrawalOrder order);
    // The withdrawal's result, until closed.
    QCoro::Task<> mostrarRetiro(WithdrawalResult result);

private:
    QWidget* screen_;
    CanastasScreenFactory canastasScreen_;
    QPointer<ui::ProgressDialog> progress_;
};

} // namespace cascalux::nido
