#pragma once

#include "app/game/payment_book.h"
#include "app/game/payment_settlement.h"
#include "platform/chain/chain_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>

namespace cascalux::game {

// Settles the withdrawals that the journal still holds, from the chain: one with a receipt is
// dropped, confirmed or reverted; one the node still does not know long after it was written
// is dropped as never sent; any other stays for the next time (and no new withdrawal starts
// meanwhile).
class WithdrawalSettlement {
public:
    enum class Result { Confirmed, Reverted, Abandoned };
    struct Settled {
        Result result;
        PendingWithdrawal withdrawal;
    };

    // The records settled one after the other; a failure of one leaves it for the next time.
    static QCoro::Task<QList<Settled>> settle(std::shared_ptr<PaymentBook> book,
                                              std::shared_ptr<chain::ChainClient> client,
                                              PaymentSettlement::Limits limits);

    // What the player is told of a settled withdrawal.
    static QString notice(const Settled& settled);
};

} // namespace cascalux::game
