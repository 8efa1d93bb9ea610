/*
 * Derives private keys down a path from a seed. The path text is parsed into indexes, the seed
 * gives the master key, and each index then replaces the current key with its child. Master and
 * child both come from one HMAC-SHA512 whose two halves are split into key material and chain
 * code.
 */
#include "platform/crypto/bip32.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hmac_sha512.h"
#include "platform/crypto/private_key.h"
#include "platform/crypto/secp256k1_context.h"

#include <algorithm>
#include <secp256k1.h>

namespace cascalux::crypto {

namespace {

// For the master key the left half is the private key itself; for a child it is only the tweak
// that deriveChild adds to the parent's key.
ExtendedKey splitHmac(QByteArrayView key, QByteArrayView data) {
    const SecretBytes digest = hmacSha512(key, data);
    return {digest.sliced(0, 32), digest.sliced(32, 32)};
}

// zeros zero bytes, the bytes, then the index big-endian: the data a child key is derived
// from. They hold the parent's private key for a hardened index.
SecretBytes childData(qsizetype zeros, QByteArrayView bytes, quint32 index) {
    // Both uses give 37 bytes: 1 + 32 + 4 for a hardened index, 0 + 33 + 4 with a compressed
    // public key.
    SecretBytes data(zeros + bytes.size() + 4);
    unsigned char* end = std::copy(bytes.begin(), bytes.end(), data.data() + zeros);
    for (int i = 0; i < 4; ++i) {
        end[i] = static_cast<unsigned char>(index >> (24 - 8 * i));
    }
    return data;
}

// Digits, then optionally one hardened mark. Throws on anything else.
quint32 parsePathComponent(QStringView component) {
    const bool hardened =
        component.endsWith(u'\'') || component.endsWith(u'h') || component.endsWith(u'H');
    const QStringView digits = hardened ? component.chopped(1) : component;
    const bool allDigits =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const quint32 value = allDigits ? digits.toUInt(&ok) : 0;
    // Keeping the value below 2^31 means the offset cannot overflow 32 bits: 44' becomes
    // 0x8000002C, while 2147483648 is refused. An empty component leaves ok false and is refused
    // too.
    if (!ok || value >= hardenedOffset) {
        throw CryptoError("bip32: malformed derivation path component \"" +
                          component.toString().toStdString() + "\"");
    }
    return hardened ? value + hardenedOffset : value;
}

} // namespace

ExtendedKey masterKeyFromSeed(QByteArrayView seed) {
    if (seed.size() < 16 || seed.size() > 64) {
        throw CryptoError("bip32: the seed must be 16 to 64 bytes");
    }
    ExtendedKey master = splitHmac(QByteArrayLiteral("Bitcoin seed"), seed);
    if (secp256k1_ec_seckey_verify(secp256k1Context(), master.privateKey.data()) != 1) {
        throw CryptoError("bip32: invalid master key for this seed");
    }
    return master;
}

ExtendedKey deriveChild(const ExtendedKey& parent, quint32 index) {
    if (parent.chainCode.size() != 32) {
        throw CryptoError("bip32: the chain code must be 32 bytes");
    }
    const PrivateKey parentKey = PrivateKey::fromBytes(parent.privateKey.view());
    const SecretBytes data = index >= hardenedOffset
                                 ? childData(1, parent.privateKey.view(), index)
                                 : childData(0, parentKey.compressedPublicKey(), index);
    ExtendedKey child = splitHmac(parent.chainCode.view(), data.view());
    // child key = IL + parent key (mod n); the call fails when IL >= n or the sum is zero.
    const SecretBytes tweak = std::move(child.privateKey);
    // The library adds the tweak into this buffer in place, so it must start as the parent's key,
    // after the left half has been moved out.
    child.privateKey = parent.privateKey;
    if (secp256k1_ec_seckey_tweak_add(secp256k1Context(), child.privateKey.data(), tweak.data()) !=
        1) {
        throw CryptoError("bip32: invalid child key at index " + std::to_string(index));
    }
    return child;
}

QList<quint32> parseDerivationPath(QStringView path) {
    const QList<QStringView> parts = path.split(u'/');
    // Splitting gives at least one part even for an empty path, so first() is valid. A trailing
    // slash leaves an empty component, which parsePathComponent refuses.
    if (parts.first() != u"m") {
        throw CryptoError("bip32: a derivation path starts with \"m\"");
    }
    QList<quint32> indexes;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        indexes.append(parsePathComponent(parts[i]));
    }
    return indexes;
}

ExtendedKey derivePath(QByteArrayView seed, QStringView path) {
    // Parsed first, so a malformed path fails before any key is derived.
    const QList<quint32> indexes = parseDerivationPath(path);
    ExtendedKey key = masterKeyFromSeed(seed);
    for (const quint32 index : indexes) {
        key = deriveChild(key, index);
    }
    return key;
}

} // namespace cascalux::crypto
