/*
 * Converts entropy to a recovery phrase, checks a phrase, and stretches a phrase into a seed.
 * Encoding and checking are mirror images: both treat the data as one bit string, entropy then
 * checksum, cut into 11-bit word indexes, and both use the word list loaded on first need. The
 * seed step uses neither the list nor the checksum, so callers check the phrase themselves.
 */
#include "platform/crypto/bip39.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/pbkdf2.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>

namespace cascalux::crypto {

namespace {

constexpr int wordCount = 2048;
constexpr int bitsPerWord = 11;
constexpr int seedRounds = 2048;
constexpr int seedLength = 64;

QStringList loadEnglishWords() {
    QFile file(QStringLiteral(":/cascalux/crypto/bip39_english.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw CryptoError("bip39: the English word list is missing");
    }
    QStringList words = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    // A line end after the last word leaves an empty 2049th item.
    if (words.size() == wordCount + 1 && words.last().isEmpty()) {
        words.removeLast();
    }
    // The order matters because isValidMnemonic finds words by binary search.
    if (words.size() != wordCount || !std::is_sorted(words.begin(), words.end())) {
        throw CryptoError("bip39: the English word list is damaged");
    }
    return words;
}

// Bit 0 is the highest bit of byte 0; index 10 is byte 1 shifted right by 5.
bool bitAt(const QByteArray& bytes, int index) {
    return (static_cast<unsigned char>(bytes[index / 8]) >> (7 - index % 8)) & 1;
}

void setBit(QByteArray& bytes, int index) {
    bytes[index / 8] = static_cast<char>(bytes[index / 8] | (1 << (7 - index % 8)));
}

// The checksum bits follow the entropy: the first (entropy bits / 32) bits of its SHA-256.
QByteArray withChecksum(QByteArrayView entropy) {
    // The whole digest is appended, though at most its first 8 bits are used.
    return entropy.toByteArray() + QCryptographicHash::hash(entropy, QCryptographicHash::Sha256);
}

QByteArray utf8Nfkd(QStringView text) {
    return text.toString().normalized(QString::NormalizationForm_KD).toUtf8();
}

// utf8Nfkd of a recovery phrase: the copies on the way are wiped.
SecretBytes secretUtf8Nfkd(QStringView text) {
    QString copy = text.toString();
    QString normalized = copy.normalized(QString::NormalizationForm_KD);
    SecretBytes bytes = SecretBytes::taking(normalized.toUtf8());
    normalized.fill(QChar(0));
    copy.fill(QChar(0));
    return bytes;
}

} // namespace

const QStringList& bip39EnglishWords() {
    // If loading throws, the static stays uninitialised and the next call loads again.
    static const QStringList words = loadEnglishWords();
    return words;
}

QString entropyToMnemonic(QByteArrayView entropy) {
    if (entropy.size() < 16 || entropy.size() > 32 || entropy.size() % 4 != 0) {
        throw CryptoError("bip39: entropy must be 16 to 32 bytes, a multiple of 4");
    }
    const QStringList& words = bip39EnglishWords();
    const QByteArray bits = withChecksum(entropy);
    // 16 bytes give 128 * 33 / 32 = 132 bits, which is 12 words; 32 bytes give 264 bits, which is
    // 24.
    const int totalBits = static_cast<int>(entropy.size()) * 8 * 33 / 32;
    QStringList mnemonic;
    for (int start = 0; start < totalBits; start += bitsPerWord) {
        int index = 0;
        for (int bit = start; bit < start + bitsPerWord; ++bit) {
            index = index * 2 + (bitAt(bits, bit) ? 1 : 0);
        }
        mnemonic.append(words[index]);
    }
    return mnemonic.join(QLatin1Char(' '));
}

bool isValidMnemonic(QStringView mnemonic) {
    // A doubled, leading or trailing space yields an empty word, which is not in the list.
    const QList<QStringView> given = mnemonic.split(QLatin1Char(' '));
    if (given.size() < 12 || given.size() > 24 || given.size() % 3 != 0) {
        return false;
    }
    const QStringList& words = bip39EnglishWords();
    const int totalBits = static_cast<int>(given.size()) * bitsPerWord;
    QByteArray bits((totalBits + 7) / 8, '\0');
    for (int position = 0; position < given.size(); ++position) {
        const auto found = std::lower_bound(words.begin(), words.end(), given[position]);
        // lower_bound gives the first word not below the given one, so equality still has to be
        // tested.
        if (found == words.end() || *found != given[position]) {
            return false;
        }
        const int index = static_cast<int>(found - words.begin());
        for (int bit = 0; bit < bitsPerWord; ++bit) {
            if ((index >> (bitsPerWord - 1 - bit)) & 1) {
                setBit(bits, position * bitsPerWord + bit);
            }
        }
    }
    // For 12 words, 132 * 32 / 33 / 8 is 16 bytes of entropy, and bits 128 to 131 are the
    // checksum.
    const int entropyBytes = totalBits * 32 / 33 / 8;
    const QByteArray expected = withChecksum(bits.first(entropyBytes));
    for (int bit = entropyBytes * 8; bit < totalBits; ++bit) {
        if (bitAt(bits, bit) != bitAt(expected, bit)) {
            return false;
        }
    }
    return true;
}

SecretBytes mnemonicToSeed(QStringView mnemonic, QStringView passphrase) {
    // Normalising both inputs lets differently composed forms of the same accented text give the
    // same seed.
    const QByteArray salt = "mnemonic" + utf8Nfkd(passphrase);
    const SecretBytes phrase = secretUtf8Nfkd(mnemonic);
    return pbkdf2HmacSha512(phrase.view(), salt, seedRounds, seedLength);
}

} // namespace cascalux::crypto
