// The wallet record's stored texts as the secure store hands them back: the input is the
// paymentHashes text, a zero byte, then the privateKey text. A list that reads comes back as it
// encodes; one that does not loads as no hashes and is kept aside once, whatever the text. The
// key reads as "0x" + 64 lower-case digits or fails with the one credentials failure.

#include "app/game/payment_book.h"
#include "app/game/payment_hashes.h"
#include "app/game/wallet_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/chain/task_runner.h"
#include "platform/crypto/hex.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QRegularExpression>
#include <stdexcept>

using namespace cascalux;
using namespace cascalux::game;
using chain::testing::runTask;

namespace {

void checkHashList(const QString& text) {
    const std::optional<PaymentHashes> parsed = parsePaymentHashes(text);
    if (!parsed) {
        return;
    }
    const QString encoded = encodePaymentHashes(*parsed);
    FUZZ_CHECK(parsePaymentHashes(encoded) == parsed);
    FUZZ_CHECK(encodePaymentHashes(*parsePaymentHashes(encoded)) == encoded);
}

void checkLoad(const QString& hashesText, const std::optional<QString>& keyText) {
    auto store = std::make_shared<store::MemorySecureStore>();
    store->values().insert(PaymentBook::kHashesKey, hashesText);
    if (keyText) {
        store->values().insert(QStringLiteral("privateKey"), *keyText);
    }
    const WalletRecord record(store, std::make_shared<store::MemoryPreferences>(),
                              [] { return qint64(1700000000000); });
    const std::optional<PaymentHashes> parsed = parsePaymentHashes(hashesText);
    // Twice: an unreadable list is kept aside once.
    for (int load = 0; load < 2; ++load) {
        const WalletRecord::LoadResult result = runTask(record.load());
        FUZZ_CHECK(!result.hasWallet());
        FUZZ_CHECK(result.paymentHashes == parsed.value_or(PaymentHashes{}));
        FUZZ_CHECK(store->values().value(PaymentBook::kHashesKey) == hashesText);
        FUZZ_CHECK(store->values().value(PaymentBook::kUnreadableHashesKey, hashesText) ==
                   hashesText);
    }
    try {
        const QString key = runTask(record.readPrivateKey());
        static const QRegularExpression form(
            QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-f]{64}")));
        FUZZ_CHECK(form.match(key).hasMatch());
        FUZZ_CHECK(crypto::hexToBytes(key) == crypto::hexToBytes(*keyText));
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(QString::fromUtf8(error.what()) == kCredentialsFailure);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList fields = fuzz::textsOf(data, size);
    checkHashList(fields[0]);
    checkLoad(fields[0], fields.size() > 1 ? std::optional(fields[1]) : std::nullopt);
    return 0;
}
