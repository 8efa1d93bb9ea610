#pragma once

#include "app/game/entry_settlement.h"
#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/game/payment_book.h"
#include "app/game/payment_settlement.h"
#include "app/screens/nido/nido_view.h"
#include "platform/store/preferences.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cascalux::nido {

// While the nest screen is shown, settles what the wallet's journals still hold (payments,
// withdrawals, basket entries), in the background: when asked (the wallet loaded, the endpoint
// changed) and then periodically. Hashes that could not be stored are written again; each settled
// payment is told with a notice, and a basket entry that went through leaves its draw to follow.
class NidoSettlement {
public:
    struct Sources {
        std::shared_ptr<game::PaymentBook> book;
        std::function<std::shared_ptr<chain::ChainClient>()> client;
        std::function<std::optional<QString>()> address;
        std::function<game::GameContract()> contract;
        // Where basket entries settled here keep their draws.
        std::shared_ptr<store::Preferences> preferences;
        // Told, while the screen is shown, that a settled entry left a draw to follow.
        std::function<void()> drawsChanged;
    };

    NidoSettlement(NidoView& view, game::Lifetime::Guard screenShown, Sources sources,
                   std::chrono::milliseconds period, game::PaymentSettlement::Limits limits);

    // Starts the periodic settlement.
    void start();
    // While another screen covers the nest screen, no periodic settlement.
    void pause();
    // Back on top: the periodic settlement again, and one settlement now.
    void resume();
    // One settlement now, unless one is running or a payment or withdrawal is (each settles its
    // own record).
    QCoro::Task<> settleNow();

private:
    // The basket entries left pending; true when one left a draw to follow.
    static QCoro::Task<bool> settleEntries(game::EntrySettlement settlement);

    NidoView& view_;
    game::Lifetime::Guard screenShown_;
    Sources sources_;
    game::PaymentSettlement::Limits limits_;
    QTimer timer_;
    bool running_ = false;
};

} // namespace cascalux::nido
