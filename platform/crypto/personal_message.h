#pragma once

#include "platform/crypto/private_key.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cascalux::crypto {

// EIP-191 personal messages (version 0x45), as wallets sign them with personal_sign.

// Keccak-256 of 0x19, "Ethereum Signed Message:\n", the message length in decimal, the message.
QByteArray personalMessageDigest(QByteArrayView message);

// 65 bytes: r (32) || s (32) || v, where v = 27 + recovery id.
QByteArray signPersonalMessage(const PrivateKey& key, QByteArrayView message);

// The address ("0x" + 40 lower-case digits) that signed the message. v may be 27/28 or 0/1.
// Throws CryptoError on a malformed signature.
QString recoverPersonalMessageSigner(QByteArrayView message, QByteArrayView signature65);

} // namespace cascalux::crypto
