#pragma once

#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/game/payment_book.h"
#include "app/game/payment_settlement.h"
#include "app/screens/nido/nido_view.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cascalux::nido {

// While the nest screen is shown, settles what the wallet's journals still hold, in the
// background: when asked (the wallet loaded, the endpoint changed) and then periodically. Hashes
// that could not be stored are written again; each settled payment is told with a notice.
class NidoSettlement {
public:
    struct Sources {
        std::shared_ptr<game::PaymentBook> book;
        std::function<std::shared_ptr<chain::ChainClient>()> client;
        std::function<std::optional<QString>()> address;
        std::function<game::GameContract()> contract;
    };

    NidoSettlement(NidoView& view, game::Lifetime::Guard screenShown, Sources sources,
                   std::chrono::milliseconds period, game::PaymentSettlement::Limits limits);

    // Starts the periodic settlement.
    void start();
    // One settlement now, unless one is running or a payment is (it settles its own record).
    QCoro::Task<> settleNow();

private:
    NidoView& view_;
    game::Lifetime::Guard screenShown_;
    Sources sources_;
    game::PaymentSettlement::Limits limits_;
    QTimer timer_;
    bool running_ = false;
};

} // namespace cascalux::nido
