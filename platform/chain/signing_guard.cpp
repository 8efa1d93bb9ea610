/*
 * Compares a transaction's fees and the endpoint's chain with what is allowed, and throws on a
 * refusal; a normal return is the approval. Comparisons are made on whole wei, and the conversion
 * to gwei or BNB serves only the messages.
 */
#include "platform/chain/signing_guard.h"

#include "cascalux/build_settings.h"
#include "platform/chain/chain_error.h"

namespace cascalux::chain {

namespace {

QString gwei(const Wei& wei) {
    return formatUnits(wei, 9) + QStringLiteral(" gwei");
}

QString bnb(const Wei& wei) {
    return formatUnits(wei, 18) + QStringLiteral(" BNB");
}

} // namespace

// The settings arrive as text and are parsed into big integers, so a cap is not bound to the range
// of a built-in type.
FeeCaps FeeCaps::fromBuildSettings() {
    return FeeCaps{Wei(build_settings::maxGasPriceWei().toStdString()),
                   Wei(build_settings::maxFeeWei().toStdString())};
}

SigningGuard::SigningGuard(FeeCaps caps)
    : caps_(std::move(caps)) {
}

void SigningGuard::checkFees(const LegacyTransaction& transaction) const {
    if (transaction.gasPrice > caps_.maxGasPrice) {
        throw ChainError::refused(
            QStringLiteral(
                "Firma rechazada: el precio del gas (%1) supera el máximo permitido (%2).")
                .arg(gwei(transaction.gasPrice), gwei(caps_.maxGasPrice)));
    }
    // A price under its cap can still cost too much with a large gas limit, hence the second
    // check. 21000 gas at 5 gwei is 105000 gwei, shown as 0.000105 BNB. A fee equal to the cap
    // passes.
    const Wei fee = transaction.gasLimit * transaction.gasPrice;
    if (fee > caps_.maxFee) {
        throw ChainError::refused(
            QStringLiteral(
                "Firma rechazada: la comisión máxima (%1) supera el máximo permitido (%2).")
                .arg(bnb(fee), bnb(caps_.maxFee)));
    }
}

void SigningGuard::checkChain(quint64 endpointChainId, quint64 signedForChainId) {
    if (endpointChainId != signedForChainId) {
        throw ChainError::refused(
            QStringLiteral("Firma rechazada: el nodo RPC está en la cadena %1, no en la %2.")
                .arg(endpointChainId)
                .arg(signedForChainId));
    }
}

} // namespace cascalux::chain
