/*
 * Turns entropy or a recovery phrase into wallet keys; the entropy route only makes a phrase and
 * then joins the other.
 */
#include "platform/crypto/wallet_keys.h"

#include "platform/crypto/bip32.h"
#include "platform/crypto/bip39.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/private_key.h"

namespace cascalux::crypto {

WalletKeys walletKeysFromEntropy(QByteArrayView entropy16) {
    return walletKeysFromMnemonic(entropyToMnemonic(entropy16));
}

WalletKeys walletKeysFromMnemonic(QStringView mnemonic) {
    // Checked first because BIP-39 seed derivation works on any text: a mistyped word would lead
    // to a different wallet, not to an error.
    if (!isValidMnemonic(mnemonic)) {
        throw CryptoError("wallet: not a valid recovery phrase");
    }
    const SecretBytes seed = mnemonicToSeed(mnemonic);
    const ExtendedKey account = derivePath(seed.view(), QStringView(walletDerivationPath));
    const PrivateKey key = PrivateKey::fromBytes(account.privateKey.view());
    return {mnemonic.toString(), key.hex(), key.address()};
}

} // namespace cascalux::crypto
