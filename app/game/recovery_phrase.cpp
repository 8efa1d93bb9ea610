/*
 * Turns typed text into a checked recovery phrase. The text is first normalised into words, then
 * each test runs only if the one before passed, so the checksum is computed only for 12 known
 * words.
 */
#include "app/game/recovery_phrase.h"

#include "platform/crypto/bip39.h"

#include <algorithm>

namespace cascalux::game {

namespace {

// Binary search relies on the BIP-39 English list being in alphabetical order.
bool isListWord(const QString& word) {
    const QStringList& words = crypto::bip39EnglishWords();
    return std::binary_search(words.begin(), words.end(), word);
}

} // namespace

QStringList recoveryPhraseWords(QStringView text) {
    // simplified() takes every Unicode space for a separator and leaves single spaces.
    return text.toString()
        .normalized(QString::NormalizationForm_KD)
        .toLower()
        .simplified()
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Empty text has no unknown word, so it ends as WordCount with a count of 0.
RecoveryPhrase readRecoveryPhrase(QStringView text) {
    const QStringList words = recoveryPhraseWords(text);
    RecoveryPhrase result;
    result.wordCount = static_cast<int>(words.size());
    const auto unknown = std::find_if_not(words.begin(), words.end(), isListWord);
    if (unknown != words.end()) {
        result.problem = RecoveryPhrase::Problem::UnknownWord;
        // The iterator distance counts from 0: a bad third word gives 2 + 1 = 3.
        result.unknownPosition = static_cast<int>(unknown - words.begin()) + 1;
        return result;
    }
    if (result.wordCount != kRecoveryPhraseWords) {
        result.problem = RecoveryPhrase::Problem::WordCount;
        return result;
    }
    const QString phrase = words.join(QLatin1Char(' '));
    if (!crypto::isValidMnemonic(phrase)) {
        result.problem = RecoveryPhrase::Problem::Checksum;
        return result;
    }
    result.problem = RecoveryPhrase::Problem::None;
    result.phrase = phrase;
    return result;
}

} // namespace cascalux::game
