/*
 * Turns a public key into an account address and an address into its checksummed spelling, both by
 * way of keccak256. The first result is all lower case, so a caller wanting mixed case passes it
 * on to the second function.
 */
#include "platform/crypto/address.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"

#include <QRegularExpression>

namespace cascalux::crypto {

QString addressFromPublicKey(QByteArrayView publicKey64) {
    if (publicKey64.size() != 64) {
        throw CryptoError("address: expected a 64-byte public key");
    }
    return toHex(keccak256(publicKey64).right(20));
}

QString checksumAddress(QStringView address) {
    // Anchored at the very end: "$" would let a line end through.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{40}")));
    if (!form.match(address).hasMatch()) {
        throw CryptoError("address: expected 0x and 40 hexadecimal digits");
    }
    const QString digits = address.mid(2).toString().toLower();
    // The hash covers the ASCII text of the digits, not the 20 bytes they stand for.
    const QByteArray hash = keccak256(digits.toLatin1()).toHex();
    QString checksummed = QStringLiteral("0x");
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // The hash digits are lower-case text, so 'a' to 'f' also compare above '8'.
        const bool upper = hash.at(i) >= '8';
        checksummed += upper ? digits.at(i).toUpper() : digits.at(i);
    }
    return checksummed;
}

} // namespace cascalux::crypto
