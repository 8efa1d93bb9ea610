#pragma once

#include "canastas_entry_harness.h"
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

// Enters the first basket of the nest with room for the wallet, spending the payment hash;
// returns the basket.
QCoro::Task<int> enterAnyBasket(chain::ChainClient& client, EntryWallet wallet, int nido,
                                QString paymentHash);

// Sends all the wallet's BNB away but `left` wei.
QCoro::Task<> leaveOnly(chain::ChainClient& client, EntryWallet wallet, Wei left);

} // namespace cascalux::canastas::testing
