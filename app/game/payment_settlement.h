#pragma once

#include "app/game/game_contract.h"
#include "app/game/payment_book.h"
#include "platform/chain/chain_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>

namespace cascalux::game {

// Settles the payments that the journal still holds, from the chain: a payment whose receipt
// shows our HashGenerado gets its hash stored; a reverted one is dropped; one the node still
// does not know a day after it was written is dropped; any other stays for the next time.
class PaymentSettlement {
public:
    struct Limits {
        // Each request to the node.
        std::chrono::milliseconds request{10000};
        // A payment the node does not know after this long never reached the chain.
        std::chrono::milliseconds abandonAfter{std::chrono::hours(24)};
    };

    enum class Result { Recovered, Reverted, Abandoned };
    struct Settled {
        Result result;
        int nido = 0;
        QString transactionHash;
        QString paymentHash; // Recovered only
    };

    // The records of our contract, settled one after the other. What is settled is written
    // through the book; a failure of one record leaves it for the next time.
    static QCoro::Task<QList<Settled>> settle(std::shared_ptr<PaymentBook> book,
                                              std::shared_ptr<chain::ChainClient> client,
                                              GameContract contract, QString payer, Limits limits);

    // What the player is told of a settled payment.
    static QString notice(const Settled& settled);
};

} // namespace cascalux::game
