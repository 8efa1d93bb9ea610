// The payment book's stored lists as the secure store hands them back: the journals of
// payments, basket entries and withdrawals, the kept entries and the hash archive. The input's
// first byte picks the list, the rest is its stored text. Reading never changes what is stored
// (a text that is no list is kept aside and reads as empty); what reads comes back the same
// when written anew; a record added keeps every stored record, readable or not.

#include "app/game/payment_book.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/chain/task_runner.h"
#include "platform/store/memory_secure_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <type_traits>

using namespace cascalux;
using namespace cascalux::game;
using chain::testing::runTask;

namespace {

const QString kTransaction = QStringLiteral("0x") + QString(64, QLatin1Char('e'));
const QString kContract = QStringLiteral("0x") + QString(40, QLatin1Char('c'));

// One stored list: its key, how it is listed and how one record is added to it.
template <typename Record> struct StoredRecords {
    QString key;
    QCoro::Task<QList<Record>> (*list)(const PaymentBook&);
    QCoro::Task<> (*add)(PaymentBook&, Record);
    Record sample;
};

// The kept entries take one record per transaction: a later one of the same transaction is not
// added.
template <typename Record> QList<Record> addedOnce(const QList<Record>& records) {
    if constexpr (std::is_same_v<Record, EnteredBasket>) {
        QList<Record> once;
        for (const Record& record : records) {
            if (std::none_of(once.cbegin(), once.cend(), [&record](const Record& other) {
                    return other.transactionHash == record.transactionHash;
                })) {
                once.append(record);
            }
        }
        return once;
    } else {
        return records;
    }
}

// Whether the stored list already holds a record of the sample's transaction, readable or not,
// so that keeping the sample adds nothing.
template <typename Record>
bool alreadyKept(const Record& sample, const std::optional<QJsonArray>& stored) {
    if constexpr (std::is_same_v<Record, EnteredBasket>) {
        const QJsonArray array = stored.value_or(QJsonArray());
        return std::any_of(array.begin(), array.end(), [&sample](const QJsonValue& value) {
            return value.toObject().value(QStringLiteral("tx")).toString() ==
                   sample.transactionHash;
        });
    } else {
        return false;
    }
}

// The clock of the book under test: the archive stamps its records with it.
qint64 bookTime = 0;

struct Book {
    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<PaymentBook> book =
        std::make_shared<PaymentBook>(store, [] { return bookTime; });
};

std::optional<QJsonArray> arrayOf(const std::optional<QString>& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.value_or(QString()).toUtf8());
    return document.isArray() ? std::optional(document.array()) : std::nullopt;
}

template <typename Record>
void checkList(const StoredRecords<Record>& records, const QString& text) {
    Book fuzzed;
    fuzzed.store->values().insert(records.key, text);
    const QList<Record> listed = runTask(records.list(*fuzzed.book));
    const std::optional<QJsonArray> stored = arrayOf(text);
    FUZZ_CHECK(fuzzed.store->values().value(records.key) == text);
    if (!stored) {
        FUZZ_CHECK(listed.isEmpty());
        FUZZ_CHECK(fuzzed.store->values().value(records.key + QStringLiteral("Unreadable")) ==
                   text);
    }

    Book rewritten;
    for (const Record& record : listed) {
        runTask(records.add(*rewritten.book, record));
    }
    FUZZ_CHECK(runTask(records.list(*rewritten.book)) == addedOnce(listed));

    if (alreadyKept(records.sample, stored)) {
        return;
    }
    runTask(records.add(*fuzzed.book, records.sample));
    FUZZ_CHECK(runTask(records.list(*fuzzed.book)) == listed + QList<Record>{records.sample});
    const std::optional<QJsonArray> after = arrayOf(fuzzed.store->values().value(records.key));
    FUZZ_CHECK(after && after->size() == stored.value_or(QJsonArray()).size() + 1);
    for (qsizetype i = 0; stored && i < stored->size(); ++i) {
        FUZZ_CHECK(after->at(i) == stored->at(i));
    }
}

QCoro::Task<> archiveOne(PaymentBook& book, ArchivedHash archived) {
    bookTime = archived.timeMs;
    co_await book.archiveHashes(archived.nido, {archived.hash});
}

const StoredRecords<PendingPayment> payments{
    PaymentBook::kPendingPaymentsKey, [](const PaymentBook& b) { return b.pendingPayments(); },
    [](PaymentBook& b, PendingPayment p) { return b.recordPayment(std::move(p)); },
    PendingPayment{2, kContract, kTransaction, 5}};
const StoredRecords<PendingEntry> entries{
    PaymentBook::kPendingEntriesKey, [](const PaymentBook& b) { return b.pendingEntries(); },
    [](PaymentBook& b, PendingEntry e) { return b.recordEntry(std::move(e)); },
    PendingEntry{1, 10, QStringLiteral("0x") + QString(64, QLatin1Char('a')), kTransaction,
                 kContract, 7}};
const StoredRecords<EnteredBasket> kept{
    PaymentBook::kEnteredBasketsKey, [](const PaymentBook& b) { return b.enteredBaskets(); },
    [](PaymentBook& b, EnteredBasket e) { return b.keepEntry(std::move(e)); },
    EnteredBasket{3, 1, 4, 99, QStringLiteral("0x") + QString(64, QLatin1Char('f')), kContract, 8}};
const StoredRecords<PendingWithdrawal> withdrawals{
    PaymentBook::kPendingWithdrawalsKey,
    [](const PaymentBook& b) { return b.pendingWithdrawals(); },
    [](PaymentBook& b, PendingWithdrawal w) { return b.recordWithdrawal(std::move(w)); },
    PendingWithdrawal{QStringLiteral("0xF39Fd6e51aad88F6F4ce6aB8827279cffFb92266"),
                      QStringLiteral("1000"), kTransaction, 9}};
const StoredRecords<ArchivedHash> archive{
    PaymentBook::kArchiveKey, [](const PaymentBook& b) { return b.archive(); }, archiveOne,
    ArchivedHash{-4, QStringLiteral("not a hash"), 11}};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const QString text = fuzz::textOf(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        checkList(payments, text);
        break;
    case 1:
        checkList(entries, text);
        break;
    case 2:
        checkList(kept, text);
        break;
    case 3:
        checkList(withdrawals, text);
        break;
    default:
        checkList(archive, text);
        break;
    }
    return 0;
}
