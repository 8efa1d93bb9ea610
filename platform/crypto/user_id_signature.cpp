/*
 * Signs a user ID by its digest: the message being signed is the 32 raw hash bytes, whatever the
 * length of the ID.
 */
#include "platform/crypto/user_id_signature.h"

#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "platform/crypto/personal_message.h"
#include "platform/crypto/private_key.h"

namespace cascalux::crypto {

QString signUserId(const QString& userId, const QString& privateKeyHex) {
    const PrivateKey key = PrivateKey::fromHex(privateKeyHex);
    return toHex(signPersonalMessage(key, keccak256(userId.toUtf8())));
}

} // namespace cascalux::crypto
