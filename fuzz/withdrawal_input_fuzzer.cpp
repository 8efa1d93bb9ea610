// What the player types into the withdrawal form: a destination address and an amount in BNB.
// The input is the address, a zero byte, then the amount. Neither reader throws; an accepted
// address is the typed one in its checksum case, and an accepted amount reads back from its own
// text. The checksum case itself is of an address or a CryptoError, whatever the text.

#include "app/game/bnb_amount.h"
#include "app/game/withdrawal_destination.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/crypto/address.h"
#include "platform/crypto/crypto_error.h"

#include <QRegularExpression>
#include <cstdint>

using namespace cascalux::game;
using Verdict = WithdrawalDestination::Verdict;

namespace {

const QString kOwn = QStringLiteral("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");
const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");

bool sameAddress(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The checksum case of any text: 42 characters of the address, or CryptoError.
void checkChecksumCase(const QString& text) {
    try {
        const QString checksummed = cascalux::crypto::checksumAddress(text);
        static const QRegularExpression form(
            QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{40}")));
        FUZZ_CHECK(form.match(checksummed).hasMatch());
        FUZZ_CHECK(sameAddress(checksummed, text));
    } catch (const cascalux::crypto::CryptoError&) {
    }
}

void checkDestination(const QString& typed) {
    const WithdrawalDestination destination = WithdrawalDestination::check(typed, kOwn, kContract);
    const QString message = destination.message();
    if (destination.verdict != Verdict::Accepted) {
        FUZZ_CHECK(destination.address.isEmpty() && !destination.isGameContract);
        FUZZ_CHECK(message.isEmpty() == (destination.verdict == Verdict::Empty));
        return;
    }
    FUZZ_CHECK(destination.address == cascalux::crypto::checksumAddress(destination.address));
    FUZZ_CHECK(sameAddress(destination.address, typed.trimmed()));
    FUZZ_CHECK(!sameAddress(destination.address, kOwn));
    FUZZ_CHECK(destination.isGameContract == sameAddress(destination.address, kContract));
    FUZZ_CHECK(message.isEmpty() != destination.isGameContract);
    // The accepted form is accepted again as it is.
    const WithdrawalDestination again =
        WithdrawalDestination::check(destination.address, kOwn, kContract);
    FUZZ_CHECK(again.verdict == Verdict::Accepted && again.address == destination.address);
}

void checkAmount(const QString& typed) {
    const std::optional<cascalux::chain::Wei> wei = parseBnbAmount(typed);
    if (!wei) {
        return;
    }
    FUZZ_CHECK(*wei >= 0);
    const QString text = bnbAmountText(*wei);
    FUZZ_CHECK(parseBnbAmount(text) == wei);
    FUZZ_CHECK(bnbAmountText(*parseBnbAmount(text)) == text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cascalux::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList fields = cascalux::fuzz::textsOf(data, size);
    checkChecksumCase(fields[0]);
    checkDestination(fields[0]);
    checkAmount(fields.value(1));
    return 0;
}
