#pragma once

#include "platform/chain/legacy_transaction.h"
#include "platform/chain/units.h"

namespace cascalux::chain {

// The most a transaction may cost.
struct FeeCaps {
    Wei maxGasPrice; // wei per unit of gas
    Wei maxFee;      // gas limit × gas price, in wei

    // The caps compiled into this build (CASCALUX_MAX_GAS_PRICE_WEI, CASCALUX_MAX_FEE_WEI).
    static FeeCaps fromBuildSettings();
};

// The checks a transaction passes before it is signed (TransactionSigner runs them). Each throws
// a ChainError of kind Refused whose text tells the player, in Spanish, what was refused and why.
class SigningGuard {
public:
    explicit SigningGuard(FeeCaps caps = FeeCaps::fromBuildSettings());

    const FeeCaps& caps() const { return caps_; }

    // The gas price is at most maxGasPrice, and gas limit × gas price at most maxFee.
    void checkFees(const LegacyTransaction& transaction) const;
    // The endpoint's chain (its eth_chainId) is the chain the transaction is signed for.
    static void checkChain(quint64 endpointChainId, quint64 signedForChainId);

private:
    FeeCaps caps_;
};

} // namespace cascalux::chain
