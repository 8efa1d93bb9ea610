/*
 * Plays the player in tests: calls note what they were given and hand back an answer preset in a
 * field. Dialogs and progress steps write to one list, shown, so a test can check their order
 * across kinds, while notices, the delete question, copied texts and opened screens go to lists of
 * their own. Answers are read while the call runs, so a test sets them before the step that asks.
 * Following a search is the one call that waits, since it polls until the search ends or is
 * destroyed.
 */
#pragma once

#include "app/screens/nido/hash_recovery.h"
#include "app/screens/nido/nido_view.h"

#include <QCoro/QCoroTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace cascalux::nido::testing {

// Records what the state shows and answers its questions as told.
class FakeNidoView : public NidoView {
public:
    struct Notice {
        QString text;
        std::chrono::milliseconds duration;
    };

    void showNotice(const QString& text, std::chrono::milliseconds duration) override {
        notices.append({text, duration});
    }
    QCoro::Task<bool> confirmarEliminacionRpc(QString url) override {
        questions.append(url);
        // Runs after the question is recorded and before answerYes is read, so the callback can
        // change state under the open dialog, or even the answer.
        if (whileAsking) {
            whileAsking();
        }
        co_return answerYes;
    }
    void showProgress(NidoProgress progress) override {
        // There is no default case, so a progress value added later would leave no entry in shown
        // until it gets a case here.
        switch (progress) {
        case NidoProgress::VerificandoHash:
            shown.append(QStringLiteral("verificando"));
            break;
        case NidoProgress::ProcesandoPago:
            shown.append(QStringLiteral("procesando"));
            break;
        case NidoProgress::PreparandoRetiro:
            shown.append(QStringLiteral("preparando retiro"));
            break;
        case NidoProgress::ProcesandoRetiro:
            shown.append(QStringLiteral("enviando retiro"));
            break;
        }
    }
    void closeProgress() override { shown.append(QStringLiteral("cerrado")); }
    QCoro::Task<OpcionNido> mostrarOpcionesNido(QString nombre, bool hayHash) override {
        // For a nest named "Nido 1" with a stored hash the entry is "opciones Nido 1 con hash";
        // without one it ends after the name.
        shown.append(QStringLiteral("opciones ") + nombre + (hayHash ? " con hash" : ""));
        co_return opcion;
    }
    QCoro::Task<bool> confirmarPago(QString nombre, double precioBnb) override {
        // Three fixed decimals keep the entry predictable: a price of 0.05 is recorded as 0.050.
        shown.append(QStringLiteral("confirmar %1 %2").arg(nombre).arg(precioBnb, 0, 'f', 3));
        co_return pagar;
    }
    QCoro::Task<std::optional<QString>> ingresarHash(QString inicial) override {
        shown.append(QStringLiteral("ingresar ") + inicial);
        co_return hashIngresado;
    }
    QCoro::Task<bool> mostrarPagoConfirmado(QString paymentHash, bool saved,
                                            QString /*transactionHash*/) override {
        shown.append(QStringLiteral("confirmado ") + paymentHash + (saved ? "" : " sin guardar"));
        // This is just the answer to the offer to copy; copied fills when the caller then calls
        // copyToClipboard.
        co_return copiar;
    }
    QCoro::Task<> mostrarPagoPendiente(QString transactionHash) override {
        shown.append(QStringLiteral("pendiente ") + transactionHash);
        co_return;
    }
    void copyToClipboard(const QString& text) override { copied.append(text); }
    // In front of :: the name canastas can mean just the namespace, while in the body it means the
    // list member, so the two don't clash.
    void abrirCanastas(const canastas::CanastasArgs& args) override { canastas.append(args); }
    void abrirIncubadora(const incubadora::IncubadoraArgs& args) override {
        incubadoras.append(args);
    }
    void abrirHistorial(const historial::HistorialArgs& args,
                        const historial::HistorialDependencies&) override {
        historiales.append(args);
    }
    // Follows the search to its end, as a player who waits for the result.
    QCoro::Task<> seguirBusquedaHashes(HashRecovery& recovery) override {
        shown.append(QStringLiteral("busqueda"));
        // The search may be destroyed while this coroutine sleeps, so the reference is not used
        // after this line; the QPointer turns null instead.
        QPointer<HashRecovery> followed(&recovery);
        while (followed && !followed->status().ended()) {
            // Sleeping gives the event loop a turn. Without it the search could not advance and
            // the loop would never end.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        // A search destroyed on the way leaves "busqueda" in shown but no entry in searches.
        if (followed) {
            searches.append(followed->status());
        }
    }

    QCoro::Task<std::optional<QString>> pedirFraseRecuperacion() override {
        shown.append(QStringLiteral("restaurar"));
        co_return fraseIngresada;
    }
    QCoro::Task<bool> ofrecerBusquedaTrasRestaurar() override {
        shown.append(QStringLiteral("ofrecer busqueda"));
        co_return buscarTrasRestaurar;
    }

    QCoro::Task<std::optional<RetiroPedido>> pedirRetiro(RetiroFormulario formulario) override {
        shown.append(QStringLiteral("retiro"));
        formularios.append(formulario);
        // Calling an empty std::function would throw, so an unset retiroPedido counts as no order
        // given.
        co_return retiroPedido ? retiroPedido(formulario) : std::nullopt;
    }
    QCoro::Task<bool> confirmarRetiro(WithdrawalOrder order) override {
        shown.append(QStringLiteral("confirmar retiro"));
        ordenes.append(order);
        co_return enviarRetiro;
    }
    QCoro::Task<> mostrarRetiro(WithdrawalResult result) override {
        shown.append(QStringLiteral("resultado retiro"));
        retiros.append(result);
        co_return;
    }

    QStringList noticeTexts() const {
        QStringList texts;
        for (const Notice& notice : notices) {
            texts.append(notice.text);
        }
        return texts;
    }

    QList<Notice> notices;
    QStringList questions;
    // Starts as yes, unlike the other yes-or-no answers here, which start as no.
    bool answerYes = true;
    // Runs while the delete question is open.
    std::function<void()> whileAsking;

    // Dialogs and progress in the order they were shown.
    QStringList shown;
    OpcionNido opcion = OpcionNido::Cancelar;
    bool pagar = false;
    std::optional<QString> hashIngresado;
    bool copiar = false;
    QStringList copied;
    QList<canastas::CanastasArgs> canastas;
    QList<incubadora::IncubadoraArgs> incubadoras;
    QList<historial::HistorialArgs> historiales;
    QList<HashRecoveryStatus> searches;
    // The restore dialog's answer, and the answer to the search it offers.
    std::optional<QString> fraseIngresada;
    bool buscarTrasRestaurar = false;
    // The withdrawal dialog's answer to the form it was given, the confirmation's answer, and
    // what each was shown.
    std::function<std::optional<RetiroPedido>(const RetiroFormulario&)> retiroPedido;
    bool enviarRetiro = false;
    QList<RetiroFormulario> formularios;
    QList<WithdrawalOrder> ordenes;
    QList<WithdrawalResult> retiros;
};

} // namespace cascalux::nido::testing
