#pragma once

#include "app/game/lifetime.h"
#include "app/game/payment_book.h"
#include "app/game/payment_settlement.h"
#include "app/screens/nido/bnb_withdrawal.h"
#include "app/screens/nido/nido_view.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace cascalux::nido {

// "💸 Retirar BNB" on the nest screen: the balance and fee, the dialog, the order, the
// confirmation, then the withdrawal with its progress and its result. A withdrawal that an
// earlier run left in the journal is settled first; while it stays pending no other starts.
// One at a time: a press while one runs is ignored. After every wait it stops quietly when the
// screen is gone, except the withdrawal itself once sent.
class NidoRetiro {
public:
    struct Sources {
        std::shared_ptr<game::PaymentBook> book;
        std::function<std::shared_ptr<chain::ChainClient>()> client;
        std::function<std::optional<QString>()> address;
        std::function<std::optional<QString>()> privateKey;
        QString contractAddress;
        // Reads the balance again once money moved.
        std::function<void()> balanceChanged;
        game::PaymentSettlement::Limits settlementLimits;
        WithdrawalTimings timings;
        chain::Sleep sleep;
    };

    NidoRetiro(NidoView& view, game::Lifetime::Guard screenShown, Sources sources);

    QCoro::Task<> retirarBnb();
    bool running() const { return running_; }

private:
    // True when no withdrawal of an earlier run is left pending (after settling them).
    QCoro::Task<bool> previousSettled(std::shared_ptr<chain::ChainClient> client);
    // The quote, the dialog and the order; nothing when the player left or a notice told why.
    QCoro::Task<std::optional<WithdrawalOrder>> prepare(std::shared_ptr<chain::ChainClient> client,
                                                        QString address);
    QCoro::Task<> withdraw(std::shared_ptr<chain::ChainClient> client, WithdrawalOrder order);

    NidoView& view_;
    game::Lifetime::Guard screenShown_;
    Sources sources_;
    bool running_ = false;
};

} // namespace cascalux::nido
