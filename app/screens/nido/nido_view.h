#pragma once

#include "app/screens/canastas/canastas_args.h"
#include "app/screens/historial/historial_args.h"
#include "app/screens/historial/historial_dependencies.h"
#include "app/screens/incubadora/incubadora_args.h"
#include "app/screens/nido/bnb_withdrawal.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace cascalux::nido {

class HashRecovery;

// The player's choice in the options dialog of a nest; dismissing it counts as Cancelar.
enum class OpcionNido { Cancelar, EntrarConHash, Pagar };

// The non-dismissable progress dialogs of the nest screen.
enum class NidoProgress {
    VerificandoHash,  // "⏳ Verificando Hash" while the stored hashes are checked
    ProcesandoPago,   // the blue one while a payment runs
    PreparandoRetiro, // while the balance and the network fee are read
    ProcesandoRetiro, // the blue one while a withdrawal runs
};

// What the withdrawal dialog starts from.
struct RetiroFormulario {
    QString ownAddress;
    QString contractAddress;
    WithdrawalQuote quote;
};

// What the player asked for in the withdrawal dialog.
struct RetiroPedido {
    game::WithdrawalDestination destination; // accepted
    std::optional<Wei> amount;               // nothing: "Máximo", everything but the fee
};

// What the nest screen's state asks of its view: notices, dialogs and their answers, and the
// basket screen. The screen implements it with real widgets; tests script it.
class NidoView {
public:
    virtual ~NidoView() = default;

    virtual void showNotice(const QString& text, std::chrono::milliseconds duration) = 0;
    // The delete confirmation for an added endpoint: true only for "Eliminar".
    virtual QCoro::Task<bool> confirmarEliminacionRpc(QString url) = 0;

    virtual void showProgress(NidoProgress progress) = 0;
    // Closes the progress dialog on show, if any.
    virtual void closeProgress() = 0;
    // "Opciones de Entrada"; hayHash chooses its text.
    virtual QCoro::Task<OpcionNido> mostrarOpcionesNido(QString nombre, bool hayHash) = 0;
    // "Confirmar Pago" with the display price: true only for "Pagar".
    virtual QCoro::Task<bool> confirmarPago(QString nombre, double precioBnb) = 0;
    // "Ingresar Hash" filled with the initial text: the trimmed hash of the right form once the
    // player presses "Entrar", nothing when the dialog is left.
    virtual QCoro::Task<std::optional<QString>> ingresarHash(QString inicial) = 0;
    // "¡Pago Confirmado!" with the shortened hash: true for "Copiar y continuar". When the hash
    // could not be saved, the dialog says so and asks the player to copy it. The transaction's
    // explorer link is there too.
    virtual QCoro::Task<bool> mostrarPagoConfirmado(QString paymentHash, bool saved,
                                                    QString transactionHash) = 0;
    // The payment left and its hash has not shown up yet: the truth, with the transaction's
    // hash to copy. Returns when the player closes it.
    virtual QCoro::Task<> mostrarPagoPendiente(QString transactionHash) = 0;
    // Puts the text on the clipboard and says "Copiado al portapapeles".
    virtual void copyToClipboard(const QString& text) = 0;
    // Pushes the basket screen above the nest screen.
    virtual void abrirCanastas(const canastas::CanastasArgs& args) = 0;
    // Pushes the incubator above the nest screen, to follow a draw again.
    virtual void abrirIncubadora(const incubadora::IncubadoraArgs& args) = 0;
    // Pushes the player's history above the nest screen, on the nest screen's stores and chain.
    virtual void abrirHistorial(const historial::HistorialArgs& args,
                                const historial::HistorialDependencies& dependencies) = 0;
    // Follows the search for the wallet's hashes in its dialog until the player closes it.
    virtual QCoro::Task<> seguirBusquedaHashes(HashRecovery& recovery) = 0;
    // The restore dialog: the 12 words once the player has typed a valid phrase and pressed
    // "Restaurar", nothing when the dialog is left.
    virtual QCoro::Task<std::optional<QString>> pedirFraseRecuperacion() = 0;
    // Asked right after a restore: true when the player wants the chain searched now.
    virtual QCoro::Task<bool> ofrecerBusquedaTrasRestaurar() = 0;
    // "💸 Retirar BNB": the destination and amount once the player presses "Continuar" with
    // both accepted, nothing when the dialog is left.
    virtual QCoro::Task<std::optional<RetiroPedido>> pedirRetiro(RetiroFormulario formulario) = 0;
    // The confirmation with the full address, amount, fee and total: true only for "Enviar".
    virtual QCoro::Task<bool> confirmarRetiro(WithdrawalOrder order) = 0;
    // The withdrawal's result with its transaction hash; returns when the player closes it.
    virtual QCoro::Task<> mostrarRetiro(WithdrawalResult result) = 0;
};

} // namespace cascalux::nido
