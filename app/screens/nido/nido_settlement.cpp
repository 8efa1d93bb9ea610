/*
 * Runs one settlement pass at a time over the wallet's journals, from a timer tick or a direct
 * call. A pass takes its client, contract and address once at the start, writes unsaved hashes,
 * then settles payments, withdrawals and basket entries in that order. It can suspend at each
 * stage, so it works on local copies and looks at the screen's guard before touching members
 * again.
 */
#include "app/screens/nido/nido_settlement.h"

#include "app/game/diagnostic.h"
#include "app/game/withdrawal_settlement.h"
#include "app/screens/nido/bnb_withdrawal.h"
#include "app/screens/nido/entry_payment.h"

#include <algorithm>

namespace cascalux::nido {

using namespace std::chrono_literals;

NidoSettlement::NidoSettlement(NidoView& view, game::Lifetime::Guard screenShown, Sources sources,
                               std::chrono::milliseconds period,
                               game::PaymentSettlement::Limits limits)
    : view_(view)
    , screenShown_(std::move(screenShown))
    , sources_(std::move(sources))
    , limits_(limits) {
    timer_.setInterval(period);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { settleNow(); });
}

void NidoSettlement::start() {
    timer_.start();
}

void NidoSettlement::pause() {
    timer_.stop();
}

void NidoSettlement::resume() {
    timer_.start();
    // The restarted timer first fires after a whole period, so the immediate pass has to be called
    // here.
    settleNow();
}

QCoro::Task<> NidoSettlement::settleNow() {
    const std::optional<QString> address = sources_.address();
    const std::shared_ptr<chain::ChainClient> client = sources_.client();
    // A tick that lands during a pass is dropped, not queued; the next tick tries again.
    if (running_ || EntryPayment::isRunning() || BnbWithdrawal::isRunning() || !address ||
        !client) {
        co_return;
    }
    running_ = true;
    // Copied into the coroutine's frame: after a wait this object may be gone, and screenShown_
    // with it.
    const game::Lifetime::Guard shown = screenShown_;
    const std::shared_ptr<game::PaymentBook> book = sources_.book;
    const game::GameContract contract = sources_.contract();
    const game::PaymentSettlement::Limits limits = limits_;
    try {
        if (book->hasUnsavedHashes()) {
            co_await book->saveUnsaved();
        }
        const QList<game::PaymentSettlement::Settled> settled =
            co_await game::PaymentSettlement::settle(book, client, contract, *address, limits);
        if (!shown) {
            co_return;
        }
        for (const game::PaymentSettlement::Settled& payment : settled) {
            view_.showNotice(game::PaymentSettlement::notice(payment), 4s);
        }
        const QList<game::WithdrawalSettlement::Settled> withdrawals =
            co_await game::WithdrawalSettlement::settle(book, client, limits);
        if (!shown) {
            co_return;
        }
        for (const game::WithdrawalSettlement::Settled& withdrawal : withdrawals) {
            view_.showNotice(game::WithdrawalSettlement::notice(withdrawal), 4s);
        }
        const game::EntrySettlement entries(client, contract, book,
                                            game::DrawRecord(sources_.preferences), *address);
        const bool drawOffered = co_await settleEntries(entries);
        if (!shown) {
            co_return;
        }
        if (drawOffered) {
            sources_.drawsChanged();
        }
    } catch (const std::exception& e) {
        // A throw at one stage skips the later ones, so a failed payment check leaves withdrawals
        // and entries to a later pass.
        game::diagnostic(QStringLiteral("No se pudieron revisar los pagos pendientes: ") +
                         QString::fromUtf8(e.what()));
    }
    // With the screen gone, running_ may no longer exist, so it is left alone.
    if (shown) {
        running_ = false;
    }
}

QCoro::Task<bool> NidoSettlement::settleEntries(game::EntrySettlement settlement) {
    const QList<game::EntrySettlement::Settled> settled = co_await settlement.settleAll();
    // One Offered among several entries is enough; an empty list gives false.
    co_return std::any_of(settled.cbegin(), settled.cend(), [](const auto& entry) {
        return entry.outcome == game::EntrySettlement::Outcome::Offered;
    });
}

} // namespace cascalux::nido
