#pragma once

#include "app/game/game_contract.h"
#include "canastas_entry_harness.h"
#include "devnet_draw.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/transport.h"
#include "platform/chain/units.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

namespace cascalux::canastas::testing {

using chain::BigInt;
using chain::Wei;

// A connection of its own to the running devnet, over HTTPS as the app reaches it.
std::shared_ptr<chain::Transport> devnetTransport();

// A new wallet holding that much BNB on the devnet.
EntryWallet fundedWallet(const QString& bnb);

// Pays the nest's entry from the wallet; returns the payment hash the contract made.
QCoro::Task<QString> payEntry(chain::ChainClient& client, EntryWallet wallet, int nido);

// Enters the basket with the wallet, spending the payment hash; returns the entry's receipt.
QCoro::Task<chain::Receipt> enterBasket(chain::ChainClient& client, EntryWallet wallet, int nido,
                                        int canasta, QString paymentHash);

// Enters the first basket of the nest with room for the wallet, spending the payment hash;
// returns the basket.
QCoro::Task<int> enterAnyBasket(chain::ChainClient& client, EntryWallet wallet, int nido,
                                QString paymentHash);

// Sends all the wallet's BNB away but `left` wei.
QCoro::Task<> leaveOnly(chain::ChainClient& client, EntryWallet wallet, Wei left);

// The nest the devnet entry tests play in.
inline constexpr int kNido = 2;

// Asks the devnet without the screen.
struct Chain {
    game::GameContract contract{app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                                build_settings::contractAddress()};
    std::shared_ptr<chain::ChainClient> client = incubadora::testing::devnetClient();

    // A basket left full by an earlier run gets its draw, so that it can be entered.
    void settle(int canasta) {
        QCoro::waitFor(incubadora::testing::settleBasket(*client, kNido, canasta));
    }
    qint64 players(int canasta) {
        return QCoro::waitFor(contract.jugadoresEnCanasta(*client, kNido, canasta))
            .convert_to<qint64>();
    }
    QString pay(const EntryWallet& wallet, int nido = kNido) {
        return QCoro::waitFor(payEntry(*client, wallet, nido));
    }
};

// A harness on the devnet (or on the node given) for a funded wallet holding a fresh payment
// hash.
struct DevnetEntry {
    explicit DevnetEntry(Chain& chain, EntryWallet wallet = fundedWallet(QStringLiteral("1")),
                         std::shared_ptr<chain::Transport> node = devnetTransport())
        : wallet(std::move(wallet))
        , h(std::move(node)) {
        h.useWallet(this->wallet);
        h.args.paymentHash = chain.pay(this->wallet);
        h.dependencies.entryTimings.receiptInterval = 100ms;
        h.dependencies.entryTimings.numeroInterval = 100ms;
        h.dependencies.entryTimings.receiptBound = 15s;
        h.dependencies.entryTimings.numeroBound = 15s;
    }

    EntryWallet wallet;
    EntryHarness h;
};

} // namespace cascalux::canastas::testing
