#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cascalux::crypto {

// The secrets and address of a game wallet: the first account of the standard Ethereum path
// m/44'/60'/0'/0/0 below the BIP-39 seed (empty passphrase) of the recovery phrase.
struct WalletKeys {
    QString mnemonic;      // lower-case English words separated by single spaces
    QString privateKey;    // "0x" + 64 lower-case hexadecimal digits
    QString publicAddress; // "0x" + 40 lower-case hexadecimal digits
};

inline constexpr char16_t walletDerivationPath[] = u"m/44'/60'/0'/0/0";

// From BIP-39 entropy (16 bytes give the wallet's 12 words). Throws CryptoError on a length
// BIP-39 does not allow.
WalletKeys walletKeysFromEntropy(QByteArrayView entropy16);

// From a recovery phrase. Throws CryptoError when it is not a valid English BIP-39 mnemonic.
WalletKeys walletKeysFromMnemonic(QStringView mnemonic);

} // namespace cascalux::crypto
