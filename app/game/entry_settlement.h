#pragma once

#include "app/game/draw_record.h"
#include "app/game/game_contract.h"
#include "app/game/payment_book.h"
#include "platform/chain/chain_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>

namespace cascalux::game {

// Settles the basket entries that the journal says were sent but whose incubator never opened
// (the wait for them ran out, or the app was closed during it), from the chain:
// - a successful receipt: the player's number is read and the draw is kept in the DrawRecord,
//   so that the nest screen offers it; then the journal record goes;
// - a reverted receipt: the record goes (the payment hash was not spent);
// - no receipt yet, or any failed read: the record stays for the next opening.
//
// Cheap to copy. Each settlement runs on its own copy to its end, even when its caller is gone;
// the caller checks that it is still there after awaiting. Settlements of the whole process
// take turns, so two screens never settle the same record at once.
class EntrySettlement {
public:
    enum class Outcome { Offered, Reverted, Kept };

    struct Settled {
        PendingEntry entry;
        Outcome outcome;
    };

    // The time limit of each request.
    static constexpr std::chrono::milliseconds kRequestLimit{10000};

    // playerAddress: the wallet's address, "0x" + 40 hexadecimal digits.
    EntrySettlement(std::shared_ptr<chain::ChainClient> client, GameContract contract,
                    std::shared_ptr<PaymentBook> book, DrawRecord draws, QString playerAddress);

    // Settles every pending entry of this contract, oldest first; entries of another contract
    // are left as they are. Never throws: a journal that cannot be read settles nothing.
    QCoro::Task<QList<Settled>> settleAll() const;

private:
    static QCoro::Task<QList<Settled>> settleAllOf(EntrySettlement settlement);
    // Throws when a read or a store write fails.
    QCoro::Task<Outcome> settle(PendingEntry entry);
    QCoro::Task<Outcome> offerDraw(PendingEntry entry, quint64 bloqueEntrada);

    std::shared_ptr<chain::ChainClient> client_;
    GameContract contract_;
    std::shared_ptr<PaymentBook> book_;
    DrawRecord draws_;
    QString playerAddress_;
};

} // namespace cascalux::game
