#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace cascalux::game {

// The words of a recovery phrase as a player typed or pasted them: the text in NFKD form, in
// lower case, split on any run of whitespace (spaces, tabs, line breaks, the wide and
// non-breaking spaces).
QStringList recoveryPhraseWords(QStringView text);

// A recovery phrase read from the player's text, or what is wrong with it.
struct RecoveryPhrase {
    enum class Problem { None, UnknownWord, WordCount, Checksum };

    // The first problem found: an unknown word first (it tells the player where to look), then a
    // count other than 12, then a checksum that does not match.
    Problem problem = Problem::WordCount;
    int wordCount = 0;
    // UnknownWord: the position of the first word outside the BIP-39 English list, from 1.
    int unknownPosition = 0;
    // None: the 12 words separated by single spaces, as the wallet record keeps them.
    QString phrase;

    bool isValid() const { return problem == Problem::None; }
};

// The wallet's phrase is 12 words of the BIP-39 English list with a matching checksum.
inline constexpr int kRecoveryPhraseWords = 12;

RecoveryPhrase readRecoveryPhrase(QStringView text);

} // namespace cascalux::game
