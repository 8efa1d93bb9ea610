/*
 * Turns the questions of the nest's flows into dialogs over the screen's window and hands the
 * answers back as coroutine tasks. Most methods create a dialog and return its own task, so the
 * dialog exists as soon as the method is called. Progress dialogs work differently: the flows open
 * and close them around their waits, and progress_ holds the one on show. Methods that open
 * another screen look for the navigation stack from the screen widget and do nothing when there is
 * none.
 */
#include "app/screens/nido/nido_dialogs.h"

#include "app/screens/historial/historial_screen.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/screens/nido/confirmar_pago_dialog.h"
#include "app/screens/nido/confirmar_retiro.h"
#include "app/screens/nido/hash_recovery_dialog.h"
#include "app/screens/nido/ingresar_hash_dialog.h"
#include "app/screens/nido/nido_texts.h"
#include "app/screens/nido/opciones_nido_dialog.h"
#include "app/screens/nido/pago_confirmado_dialog.h"
#include "app/screens/nido/pago_pendiente_dialog.h"
#include "app/screens/nido/restaurar_billetera_dialog.h"
#include "app/screens/nido/retirar_bnb_dialog.h"
#include "app/screens/nido/retiro_resultado_dialog.h"
#include "app/ui/clipboard.h"
#include "app/ui/dialogs.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/progress_dialog.h"

namespace cascalux::nido {

namespace {

ui::ProgressDialog* progressDialog(const QWidget* screen, NidoProgress progress) {
    if (progress == NidoProgress::PreparandoRetiro) {
        return new ui::ProgressDialog(
            screen, QStringLiteral("⏳ Consultando tu balance y la comisión de red..."));
    }
    if (progress == NidoProgress::ProcesandoRetiro) {
        auto* dialog = new ui::ProgressDialog(
            screen, QStringLiteral("💸 Enviando tu retiro...\n\nEspera mientras la red lo "
                                   "confirma. No cierres la aplicación."));
        // Blue sets the two steps that send a transaction apart from the steps that only read.
        dialog->setBackground(QColor::fromRgba(ui::theme::kBlue));
        return dialog;
    }
    if (progress == NidoProgress::ProcesandoPago) {
        auto* dialog = new ui::ProgressDialog(
            screen, QStringLiteral("⏳ Procesando pago en el contrato...\n\nEspera mientras la red "
                                   "confirma tu pago. No cierres la aplicación durante este "
                                   "proceso."));
        dialog->setBackground(QColor::fromRgba(ui::theme::kBlue));
        return dialog;
    }
    // Reached by every value without a branch above, so a new NidoProgress step would show the
    // hash check's text until it gets its own branch.
    auto* dialog = new ui::ProgressDialog(
        screen, QStringLiteral("Verificando si hay un Hash no usado disponible..."));
    dialog->setTitle(QStringLiteral("⏳ Verificando Hash"));
    return dialog;
}

} // namespace

NidoDialogs::NidoDialogs(QWidget* screen, CanastasScreenFactory canastasScreen)
    : screen_(screen)
    , canastasScreen_(std::move(canastasScreen)) {
}

void NidoDialogs::showProgress(NidoProgress progress) {
    // Closing first keeps a single progress dialog: overwriting progress_ would lose the pointer
    // to the older one, and closeProgress could no longer reach it.
    closeProgress();
    progress_ = progressDialog(screen_, progress);
    progress_->present();
}

void NidoDialogs::closeProgress() {
    // The QPointer turns null by itself when the dialog is destroyed, for instance together with
    // its window, so done is not called on a deleted object.
    if (progress_) {
        progress_->done(0);
    }
    progress_.clear();
}

QCoro::Task<OpcionNido> NidoDialogs::mostrarOpcionesNido(QString /*nombre*/, bool hayHash) {
    return (new OpcionesNidoDialog(screen_, hayHash))->elegir();
}

// The price is a double for display only; the amount the payment is held to is the Wei value that
// NidoEntryFlow reads before asking.
QCoro::Task<bool> NidoDialogs::confirmarPago(QString nombre, double precioBnb) {
    return (new ConfirmarPagoDialog(screen_, nombre, precioBnb))->confirmar();
}

QCoro::Task<std::optional<QString>> NidoDialogs::ingresarHash(QString inicial) {
    return (new IngresarHashDialog(screen_, inicial))->ingresar();
}

QCoro::Task<bool> NidoDialogs::mostrarPagoConfirmado(QString paymentHash, bool saved,
                                                     QString transactionHash) {
    return (new PagoConfirmadoDialog(screen_, paymentHash, saved, transactionHash))->continuar();
}

QCoro::Task<> NidoDialogs::mostrarPagoPendiente(QString transactionHash) {
    // Kept in the coroutine's own frame, so that after the wait neither this object nor a
    // destroyed screen is touched.
    const QPointer<QWidget> screen = screen_;
    const bool copiar = co_await (new PagoPendienteDialog(screen_, transactionHash))->cerrar();
    if (copiar && screen) {
        ui::copyWithNotice(screen, transactionHash);
    }
}

void NidoDialogs::copyToClipboard(const QString& text) {
    ui::copyWithNotice(screen_, text);
}

void NidoDialogs::abrirCanastas(const canastas::CanastasArgs& args) {
    if (ui::NavigationStack* stack = ui::NavigationStack::of(screen_)) {
        // The factory runs only once a stack is found, so no screen is built that nobody would
        // take.
        stack->push(canastasScreen_(args));
    }
}

void NidoDialogs::abrirIncubadora(const incubadora::IncubadoraArgs& args) {
    if (ui::NavigationStack* stack = ui::NavigationStack::of(screen_)) {
        stack->push(new incubadora::Incubadora(args));
    }
}

void NidoDialogs::abrirHistorial(const historial::HistorialArgs& args,
                                 const historial::HistorialDependencies& dependencies) {
    if (ui::NavigationStack* stack = ui::NavigationStack::of(screen_)) {
        stack->push(new historial::HistorialScreen(args, dependencies, nullptr));
    }
}

QCoro::Task<> NidoDialogs::seguirBusquedaHashes(HashRecovery& recovery) {
    return (new HashRecoveryDialog(screen_, recovery))->seguir();
}

QCoro::Task<std::optional<QString>> NidoDialogs::pedirFraseRecuperacion() {
    return (new RestaurarBilleteraDialog(screen_))->restaurar();
}

QCoro::Task<bool> NidoDialogs::ofrecerBusquedaTrasRestaurar() {
    ui::Confirmation question;
    question.title = texts::kRestauradaTitulo;
    question.text = texts::kBuscarTrasRestaurar;
    question.noLabel = texts::kAhoraNo;
    question.noColour = ui::theme::kGrey;
    question.yesLabel = texts::kBuscar;
    question.objectName = QStringLiteral("buscarTrasRestaurarDialog");
    QCoro::Task<ui::DialogAnswer> asking = ui::askConfirmation(screen_, question);
    // An answer other than Yes counts as no, so the caller hears true only after an explicit
    // choice.
    co_return co_await std::move(asking) == ui::DialogAnswer::Yes;
}

QCoro::Task<std::optional<RetiroPedido>> NidoDialogs::pedirRetiro(RetiroFormulario formulario) {
    return (new RetirarBnbDialog(screen_, std::move(formulario)))->pedir();
}

QCoro::Task<bool> NidoDialogs::confirmarRetiro(WithdrawalOrder order) {
    // The namespace is needed: inside the class the plain name finds this one-parameter member and
    // hides the free function.
    return nido::confirmarRetiro(screen_, std::move(order));
}

QCoro::Task<> NidoDialogs::mostrarRetiro(WithdrawalResult result) {
    return (new RetiroResultadoDialog(screen_, result))->cerrar();
}

} // namespace cascalux::nido
