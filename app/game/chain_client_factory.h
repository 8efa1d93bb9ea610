#pragma once

#include "platform/chain/chain_client.h"

#include <QString>
#include <functional>
#include <memory>

namespace cascalux::game {

// Builds the chain client of one endpoint. Screens and flows share the client they get: a
// flow that has sent a transaction keeps it until its waits end, even after its screen closed.
using ChainClientFactory = std::function<std::shared_ptr<chain::ChainClient>(const QString& url)>;

// JSON-RPC over HTTPS to the URL, trusting the system's certificate authorities and, if a file
// is named, the authorities in it.
ChainClientFactory httpsChainClientFactory(const QString& extraCaFile);

// The app's: trusts the build's extra authority too (the devnet's; none in a mainnet build).
ChainClientFactory appChainClientFactory();

} // namespace cascalux::game
