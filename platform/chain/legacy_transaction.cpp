/*
 * Builds the two RLP lists that EIP-155 signing needs: one to hash and sign, and one that carries
 * the signature. Both start from the same six encoded fields and differ in the last three items,
 * so a field added or reordered in encodedFields changes both alike.
 */
#include "platform/chain/legacy_transaction.h"

#include "platform/chain/address_text.h"
#include "platform/chain/rlp.h"
#include "platform/crypto/keccak.h"

namespace cascalux::chain {

namespace {

BigInt unsignedFrom(const QByteArray& bigEndian) {
    BigInt value;
    import_bits(value, bigEndian.begin(), bigEndian.end(), 8);
    return value;
}

} // namespace

QList<QByteArray> LegacyTransaction::encodedFields() const {
    // No recipient becomes an empty byte string, not twenty zero bytes.
    const QByteArray recipient =
        to.isEmpty() ? QByteArray() : QByteArray::fromHex(checkedAddress(to).mid(2).toLatin1());
    return {Rlp::encodeInteger(nonce),   Rlp::encodeInteger(gasPrice), Rlp::encodeInteger(gasLimit),
            Rlp::encodeBytes(recipient), Rlp::encodeInteger(value),    Rlp::encodeBytes(data)};
}

QByteArray LegacyTransaction::encodeForSigning(quint64 chainId) const {
    return Rlp::encodeList(encodedFields() << Rlp::encodeInteger(chainId) << Rlp::encodeInteger(0)
                                           << Rlp::encodeInteger(0));
}

QByteArray LegacyTransaction::signingHash(quint64 chainId) const {
    return crypto::keccak256(encodeForSigning(chainId));
}

QByteArray LegacyTransaction::encodeSigned(quint64 chainId,
                                           const crypto::RecoverableSignature& signature) const {
    // With chain id 1, recovery id 0 gives 37 and 1 gives 38. The sum is done in BigInt because
    // doubling a large chain id could overflow 64 bits.
    const BigInt v = BigInt(chainId) * 2 + 35 + signature.recoveryId;
    // r and s are integers in RLP: their leading zero bytes go.
    return Rlp::encodeList(encodedFields()
                           << Rlp::encodeInteger(v) << Rlp::encodeInteger(unsignedFrom(signature.r))
                           << Rlp::encodeInteger(unsignedFrom(signature.s)));
}

} // namespace cascalux::chain
