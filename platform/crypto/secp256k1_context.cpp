/*
 * Builds the shared libsecp256k1 context in two steps, creation and then blinding with 32 random
 * bytes, and hands it out only when both have succeeded.
 */
#include "platform/crypto/secp256k1_context.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/secure_random.h"

#include <secp256k1.h>

namespace cascalux::crypto {

namespace {

secp256k1_context* makeContext() {
    secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    if (context == nullptr) {
        throw CryptoError("secp256k1: cannot create the context");
    }
    const QByteArray seed = secureRandomBytes(32);
    if (secp256k1_context_randomize(
            context, reinterpret_cast<const unsigned char*>(seed.constData())) != 1) {
        secp256k1_context_destroy(context);
        throw CryptoError("secp256k1: cannot randomise the context");
    }
    return context;
}

} // namespace

// Threads racing to the first call wait for one initialisation. If makeContext() throws, the
// static stays unset and the next call tries again.
const secp256k1_context* secp256k1Context() {
    // Lives until the process ends; destroying it at exit would race with late users.
    static const secp256k1_context* const context = makeContext();
    return context;
}

} // namespace cascalux::crypto
