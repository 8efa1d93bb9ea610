#pragma once

#include <QString>

namespace cascalux::game {

// What a typed destination of a withdrawal is worth.
struct WithdrawalDestination {
    enum class Verdict {
        Accepted,
        Empty,       // nothing typed yet
        BadForm,     // not "0x" + 40 hexadecimal digits
        BadChecksum, // mixed case that fails its EIP-55 checksum: a mistyped or altered address
        Zero,        // the zero address: whatever goes there is lost
        Own,         // the wallet's own address
    };

    Verdict verdict = Verdict::Empty;
    // Accepted only: the address in its EIP-55 checksum case.
    QString address;
    // Accepted only: the game contract, which is no wallet (a warning, not a refusal).
    bool isGameContract = false;

    // Checks the text, trimmed: all lower or all upper case digits are accepted as they are; a
    // mixed case must pass its checksum.
    static WithdrawalDestination check(const QString& typed, const QString& ownAddress,
                                       const QString& contractAddress);

    // What the player is told: the refusal, the contract's warning, or nothing.
    QString message() const;
};

} // namespace cascalux::game
