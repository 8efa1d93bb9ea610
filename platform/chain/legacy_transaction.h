#pragma once

#include "platform/chain/units.h"
#include "platform/crypto/ecdsa.h"

#include <QByteArray>
#include <QString>

namespace cascalux::chain {

// A transaction with a gas price and no fee-market fields, signed under EIP-155.
struct LegacyTransaction {
    BigInt nonce = 0;
    Wei gasPrice = 0;
    BigInt gasLimit = 0;
    QString to; // "0x" + 40 hex digits; empty to create a contract
    Wei value = 0;
    QByteArray data;

    // RLP of (nonce, gasPrice, gasLimit, to, value, data, chainId, 0, 0).
    QByteArray encodeForSigning(quint64 chainId) const;
    // Keccak-256 of encodeForSigning: the digest that is signed.
    QByteArray signingHash(quint64 chainId) const;
    // RLP of (nonce, gasPrice, gasLimit, to, value, data, v, r, s) with
    // v = chainId * 2 + 35 + recovery id.
    QByteArray encodeSigned(quint64 chainId, const crypto::RecoverableSignature& signature) const;

private:
    QList<QByteArray> encodedFields() const;
};

} // namespace cascalux::chain
