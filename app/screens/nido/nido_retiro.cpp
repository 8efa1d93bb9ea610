/*
 * Takes a BNB withdrawal from the button press to its result. retirarBnb checks that nothing else
 * is spending, then runs three stages in order: previousSettled clears the journal, prepare
 * obtains an order, and withdraw confirms and sends it. A stage that returns false or nothing ends
 * the run. The chain client is fetched once at the start and passed through all stages, so the
 * quote, the order and the sending use the same one.
 */
#include "app/screens/nido/nido_retiro.h"

#include "app/game/diagnostic.h"
#include "app/game/withdrawal_settlement.h"
#include "app/screens/nido/entry_payment.h"

namespace cascalux::nido {

using namespace std::chrono_literals;

namespace {

const QString kRetiroPendiente = QStringLiteral(
    "⏳ Tu retiro anterior sigue en proceso. Espera a que se confirme antes de hacer otro.");
const QString kSinCliente = QStringLiteral("⚠️ No hay un RPC seleccionado.");

// Clears the flag when the withdrawal ends, unless the screen went first.
class Running {
public:
    Running(bool& flag, game::Lifetime::Guard shown)
        : flag_(flag)
        , shown_(std::move(shown)) {
        flag_ = true;
    }
    ~Running() {
        // The flag is a member of NidoRetiro, which may be gone with the screen; writing to it
        // then would touch freed memory.
        if (shown_) {
            flag_ = false;
        }
    }
    // A copy would clear the flag when destroyed, while the withdrawal was still running.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& flag_;
    game::Lifetime::Guard shown_;
};

} // namespace

NidoRetiro::NidoRetiro(NidoView& view, game::Lifetime::Guard screenShown, Sources sources)
    : view_(view)
    , screenShown_(std::move(screenShown))
    , sources_(std::move(sources)) {
}

QCoro::Task<> NidoRetiro::retirarBnb() {
    const std::optional<QString> address = sources_.address();
    std::shared_ptr<chain::ChainClient> client = sources_.client();
    // Anything that spends runs alone: a payment on its way has the wallet's next nonce.
    if (running_ || BnbWithdrawal::isRunning() || EntryPayment::isRunning() || !address ||
        !sources_.privateKey()) {
        // Ignored without a notice, also when the wallet has no address or private key.
        co_return;
    }
    if (!client) {
        view_.showNotice(kSinCliente, 4s);
        co_return;
    }
    const game::Lifetime::Guard alive = screenShown_;
    // Set before the first wait, so a second press already finds it, and cleared on each way out
    // of the coroutine, exceptions included.
    const Running running(running_, alive);
    try {
        const bool settled = co_await previousSettled(client);
        if (!alive || !settled) {
            co_return;
        }
        const std::optional<WithdrawalOrder> order = co_await prepare(client, *address);
        if (!alive || !order) {
            co_return;
        }
        co_await withdraw(client, *order);
    } catch (...) {
        // Failures of the quote, the order and the sending are shown to the player in their own
        // stages; whatever else is thrown, for instance while settling, is only logged.
        game::diagnostic(QStringLiteral("Retiro fallido: ") +
                         game::failureText(std::current_exception()));
    }
}

QCoro::Task<bool> NidoRetiro::previousSettled(std::shared_ptr<chain::ChainClient> client) {
    const game::Lifetime::Guard alive = screenShown_;
    // A local owner keeps the book alive through the waits even if this object goes with the
    // screen.
    const std::shared_ptr<game::PaymentBook> book = sources_.book;
    const QList<game::PendingWithdrawal> pending = co_await book->pendingWithdrawals();
    if (pending.isEmpty()) {
        co_return true;
    }
    const QList<game::WithdrawalSettlement::Settled> settled =
        co_await game::WithdrawalSettlement::settle(book, client, sources_.settlementLimits);
    if (!alive) {
        co_return false;
    }
    for (const game::WithdrawalSettlement::Settled& withdrawal : settled) {
        view_.showNotice(game::WithdrawalSettlement::notice(withdrawal), 4s);
    }
    // With two pending and one settled, 1 < 2 stops the new withdrawal; with both settled the
    // balance is read again and the run goes on.
    if (settled.size() < pending.size()) {
        view_.showNotice(kRetiroPendiente, 5s);
        co_return false;
    }
    sources_.balanceChanged();
    co_return true;
}

QCoro::Task<std::optional<WithdrawalOrder>>
NidoRetiro::prepare(std::shared_ptr<chain::ChainClient> client, QString address) {
    const game::Lifetime::Guard alive = screenShown_;
    std::optional<WithdrawalQuote> quote;
    std::exception_ptr failure;
    view_.showProgress(NidoProgress::PreparandoRetiro);
    try {
        quote = co_await BnbWithdrawal::quote(client, address, sources_.timings);
    } catch (...) {
        // Stored instead of handled here, so that success and failure both pass the screen check
        // and close the progress dialog before a notice appears.
        failure = std::current_exception();
    }
    if (!alive) {
        co_return std::nullopt;
    }
    view_.closeProgress();
    if (failure) {
        view_.showNotice(BnbWithdrawal::failureMessage(failure), 5s);
        co_return std::nullopt;
    }
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    const RetiroFormulario formulario{address, sources_.contractAddress, *quote};
    const std::optional<RetiroPedido> pedido = co_await view_.pedirRetiro(formulario);
    if (!alive || !pedido) {
        co_return std::nullopt;
    }
    std::optional<WithdrawalOrder> order;
    view_.showProgress(NidoProgress::PreparandoRetiro);
    try {
        // Built on the same quote that the form was filled with.
        order = co_await BnbWithdrawal::order(client, address, *quote, pedido->destination,
                                              pedido->amount, sources_.timings);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return std::nullopt;
    }
    view_.closeProgress();
    if (failure) {
        view_.showNotice(BnbWithdrawal::failureMessage(failure), 5s);
    }
    // Still empty after a failure, which makes retirarBnb stop once the notice is shown.
    co_return order;
}

QCoro::Task<> NidoRetiro::withdraw(std::shared_ptr<chain::ChainClient> client,
                                   WithdrawalOrder order) {
    const game::Lifetime::Guard alive = screenShown_;
    const bool confirmed = co_await view_.confirmarRetiro(order);
    if (!alive || !confirmed) {
        co_return;
    }
    // Fetched only after the confirmation, so the key is not held while the dialogs are open.
    // retirarBnb merely tested that there was one, and it may be missing by now.
    const std::optional<QString> privateKey = sources_.privateKey();
    if (!privateKey) {
        co_return;
    }
    // Gathers all that the sending needs before the wait, because sources_ may go with the screen
    // while the withdrawal runs on.
    BnbWithdrawal::Context context{client,         sources_.book,
                                   *privateKey,    chain::SigningGuard(),
                                   sources_.sleep, sources_.timings};
    std::optional<WithdrawalResult> result;
    std::exception_ptr failure;
    view_.showProgress(NidoProgress::ProcesandoRetiro);
    try {
        // Once sent, the withdrawal runs to its end even if the screen goes.
        result = co_await BnbWithdrawal::send(order, std::move(context));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    view_.closeProgress();
    if (failure) {
        view_.showNotice(BnbWithdrawal::failureMessage(failure), 5s);
        co_return;
    }
    // Comes before the result dialog, so the balance is refreshed without waiting for the player
    // to close it.
    sources_.balanceChanged();
    // The result is set here, since a send that threw has already returned above.
    co_await view_.mostrarRetiro(*result);
}

} // namespace cascalux::nido
