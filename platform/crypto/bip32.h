#pragma once

#include "platform/crypto/secret_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringView>

namespace cascalux::crypto {

// BIP-32 hierarchical deterministic private keys.

struct ExtendedKey {
    SecretBytes privateKey; // 32 bytes
    SecretBytes chainCode;  // 32 bytes
};

constexpr quint32 hardenedOffset = 0x80000000;

// HMAC-SHA512 keyed "Bitcoin seed" over a 16- to 64-byte seed. Throws CryptoError on another
// seed length or, with negligible probability, an invalid master key.
ExtendedKey masterKeyFromSeed(QByteArrayView seed);

// The child at index (hardened from hardenedOffset on). Throws CryptoError when the child key
// is invalid (probability below 2^-127); BIP-32 then asks the caller to use the next index.
ExtendedKey deriveChild(const ExtendedKey& parent, quint32 index);

// "m/44'/60'/0'/0/0" to its indexes; ', h or H marks a hardened index. "m" alone is the master
// key (no indexes). Throws CryptoError on anything else.
QList<quint32> parseDerivationPath(QStringView path);

// The key at the path below the master key of the seed.
ExtendedKey derivePath(QByteArrayView seed, QStringView path);

} // namespace cascalux::crypto
