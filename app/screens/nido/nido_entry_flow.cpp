/*
 * Leads the player from a nest button to the basket screen, by a new payment or by a hash typed or
 * stored earlier. The stored hashes are checked first, then the options dialog picks the branch,
 * and both branches end in abrirCanastas. The state and the view are held by reference and may go
 * with the screen, so the coroutines copy the screen's guard into a local and test it after a wait
 * before using either again.
 */
#include "app/screens/nido/nido_entry_flow.h"

#include "app/game/diagnostic.h"
#include "app/game/payment_hashes.h"
#include "app/screens/nido/entry_payment.h"
#include "app/screens/nido/nido_screen_state.h"
#include "platform/crypto/hex.h"

namespace cascalux::nido {

using namespace std::chrono_literals;

namespace {

const QString kVerificacionFallida =
    QStringLiteral("⚠️ No se pudo verificar el Hash con la Blockchain. El RPC puede estar "
                   "ocupado. Intenta nuevamente.");

// What the player is shown of a failure: its text without its first "Exception: ".
QString shownText(const std::exception_ptr& failure) {
    QString text = game::failureText(failure);
    const qsizetype prefix = text.indexOf(QLatin1String("Exception: "));
    if (prefix >= 0) {
        // 11 is the length of the prefix, and text before it stays: "RPC Exception: timeout"
        // becomes "RPC timeout".
        text.remove(prefix, 11);
    }
    return text;
}

} // namespace

NidoEntryFlow::NidoEntryFlow(NidoScreenState& state, NidoView& view,
                             game::Lifetime::Guard screenShown, NidoEntryTimings timings)
    : state_(state)
    , view_(view)
    , screenShown_(std::move(screenShown))
    , timings_(timings) {
}

QCoro::Task<> NidoEntryFlow::mostrarOpcionesNido(int nido, QString nombre) {
    const auto alive = screenShown_;
    co_await verificarHashesDelNido(nido);
    if (!alive) {
        co_return;
    }
    // Read only after the check, which may have archived some of them. The last hash prefills the
    // enter-hash dialog.
    const QStringList hashes = state_.paymentHashes().value(nido);
    const QString offered = hashes.isEmpty() ? QString() : hashes.last();
    const OpcionNido choice = co_await view_.mostrarOpcionesNido(nombre, !hashes.isEmpty());
    if (!alive) {
        co_return;
    }
    switch (choice) {
    case OpcionNido::Cancelar:
        break;
    case OpcionNido::EntrarConHash:
        co_await mostrarDialogoIngresarHash(nido, offered);
        break;
    case OpcionNido::Pagar:
        co_await mostrarDialogoConfirmarPago(nido, nombre);
        break;
    }
}

QCoro::Task<> NidoEntryFlow::verificarHashesDelNido(int nido) {
    const auto alive = screenShown_;
    if (!alive || !state_.publicAddress()) {
        co_return;
    }
    view_.showProgress(NidoProgress::VerificandoHash);
    const QStringList hashes = state_.paymentHashes().value(nido);
    if (hashes.isEmpty()) {
        view_.closeProgress();
        co_return;
    }
    // The book outlives the screen: a check that ends after it writes nothing through the state.
    const std::shared_ptr<game::PaymentBook> book = state_.paymentBook();
    try {
        const QStringList kept = co_await hashesToKeep(hashes);
        if (!alive) {
            co_return;
        }
        // The pause comes before the archive is written, so a screen closed during it leaves the
        // stored hashes as they were.
        co_await state_.sleep()(timings_.afterHashCheck);
        if (!alive) {
            co_return;
        }
        QStringList left = hashes;
        for (const QString& hash : kept) {
            // Removes one occurrence for each kept entry, which keeps duplicates right: from A, A,
            // B with A, A kept, only B is left to archive.
            left.removeOne(hash);
        }
        // Spent and malformed texts go to the archive, never away: one node's word is not final.
        co_await book->archiveHashes(nido, left);
    } catch (...) {
        // A failed hashesUsados call is absorbed in hashesToKeep and does not arrive here; this
        // handles whatever else throws up to the end of the archive write.
        game::diagnostic(QStringLiteral("❌ Error verificando Hashes del Nido: ") +
                         game::failureText(std::current_exception()));
        if (alive) {
            view_.showNotice(kVerificacionFallida, 4s);
        }
    }
    if (alive) {
        view_.closeProgress();
    }
}

// Asks the contract about one hash after another. With the default limits, three hashes that all
// time out take about 9 seconds, before the caller's pause of 3 more.
QCoro::Task<QStringList> NidoEntryFlow::hashesToKeep(QStringList hashes) {
    const auto alive = screenShown_;
    const game::GameContract contract = state_.gameContract();
    QStringList kept;
    for (const QString& hash : hashes) {
        if (!game::isPaymentHashFormat(hash)) {
            // Left out of the result without a call, so the caller archives it.
            continue;
        }
        // Only a clear yes from the contract changes this. A missing client, a failed call or a
        // screen that has gone leaves it false, and the hash is kept.
        bool spent = false;
        try {
            const auto client = alive ? state_.chainClient() : nullptr;
            if (client) {
                // Only the bytes for the call are trimmed; the text is kept as stored, because the
                // caller matches it exactly when it removes the kept ones.
                const QByteArray bytes = crypto::hexToBytes(hash.trimmed());
                spent = co_await contract.hashesUsados(*client, bytes, timings_.hashCallLimit);
            }
        } catch (...) {
            // A busy or slow endpoint never loses a hash.
        }
        if (!spent) {
            kept.append(hash);
        }
    }
    co_return kept;
}

QCoro::Task<> NidoEntryFlow::mostrarDialogoConfirmarPago(int nido, QString nombre) {
    const auto alive = screenShown_;
    // The amount the player agrees to; the payment refuses a higher price on the contract.
    const chain::Wei confirmed = state_.precioNidoMostrado(nido);
    // The dialog gets 0.0 when the nest has no display price. The Wei amount was read before this
    // wait, so a price refresh behind the open dialog does not change what is passed on.
    const bool pagar =
        co_await view_.confirmarPago(nombre, state_.preciosVisuales().value(nido, 0.0));
    if (alive && pagar) {
        co_await procesarPagoYMostrarHash(nido, confirmed);
    }
}

QCoro::Task<> NidoEntryFlow::procesarPagoYMostrarHash(int nido, chain::Wei confirmedPrice) {
    const auto alive = screenShown_;
    // One payment at a time: a second request while one runs is ignored.
    if (EntryPayment::isRunning()) {
        co_return;
    }
    view_.showProgress(NidoProgress::ProcesandoPago);
    PaymentResult result;
    std::optional<QString> pendingTransaction;
    try {
        result = co_await state_.pagarEntrada(nido, confirmedPrice);
    } catch (const PriceChanged& e) {
        if (alive) {
            view_.closeProgress();
            view_.showNotice(QString::fromUtf8(e.what()), 4s);
            // Loads the prices again, so that the next attempt can show the changed one.
            state_.fetchPreciosVisuales();
        }
        co_return;
    } catch (const PaymentPending& e) {
        // Only noted here, because C++ forbids co_await inside a catch handler; the dialog for it
        // is awaited further down.
        pendingTransaction = e.transactionHash();
    } catch (...) {
        const QString text = shownText(std::current_exception());
        if (!alive) {
            co_return;
        }
        view_.closeProgress();
        view_.showNotice(text, 4s);
        co_return;
    }
    if (!alive) {
        co_return;
    }
    view_.closeProgress();
    if (pendingTransaction) {
        co_await view_.mostrarPagoPendiente(*pendingTransaction);
        co_return;
    }
    const bool copiar =
        co_await view_.mostrarPagoConfirmado(result.hash, result.saved, result.transactionHash);
    if (!alive) {
        co_return;
    }
    if (copiar) {
        view_.copyToClipboard(result.hash);
    }
    // The basket opens whichever way the dialog was answered; the answer decides only about the
    // copy.
    abrirCanastas(nido, result.hash);
}

QCoro::Task<> NidoEntryFlow::mostrarDialogoIngresarHash(int nido, QString initial) {
    const auto alive = screenShown_;
    const std::optional<QString> hash = co_await view_.ingresarHash(initial);
    if (alive && hash) {
        abrirCanastas(nido, *hash);
    }
}

void NidoEntryFlow::abrirCanastas(int nido, const QString& paymentHash) {
    view_.abrirCanastas(state_.canastasArgs(nido, paymentHash));
}

} // namespace cascalux::nido
