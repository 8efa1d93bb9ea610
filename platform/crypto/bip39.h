#pragma once

#include "platform/crypto/secret_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace cascalux::crypto {

// BIP-39 mnemonics with the English word list.

// The 2048 English words, in list order.
const QStringList& bip39EnglishWords();

// 16 to 32 bytes of entropy, a multiple of 4, to 12 to 24 lower-case words separated by single
// spaces. Throws CryptoError on another length.
QString entropyToMnemonic(QByteArrayView entropy);

// True for 12, 15, 18, 21 or 24 words of the list, separated by single spaces, whose checksum
// matches.
bool isValidMnemonic(QStringView mnemonic);

// The 64-byte seed: PBKDF2-HMAC-SHA512, 2048 rounds, of the NFKD form of the mnemonic, salted
// with "mnemonic" followed by the NFKD form of the passphrase. Does not check the mnemonic. The
// phrase's bytes on their way into PBKDF2 are wiped.
SecretBytes mnemonicToSeed(QStringView mnemonic, QStringView passphrase = {});

} // namespace cascalux::crypto
