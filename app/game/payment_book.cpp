/*
 * Keeps payment records as JSON arrays in the secure store, and keeps the hash lists in memory in
 * step with the stored ones. The journal methods go through appendRecord, dropRecord and records,
 * which take the wallet store's turn, read the whole array with StoredList and, for a change,
 * write the whole array back. The hash methods change hashes_ and unsaved_ first and emit
 * changed(), then take the turn and merge into a fresh read of the store. Values are checked when
 * records are read, not when they are written.
 */
#include "app/game/payment_book.h"

#include "app/game/async_lock.h"
#include "app/game/diagnostic.h"
#include "app/game/wallet_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <limits>
#include <utility>

namespace cascalux::game {

namespace {

const QString kNido = QStringLiteral("nido");
const QString kCanasta = QStringLiteral("canasta");
const QString kHash = QStringLiteral("hash");
const QString kTransaction = QStringLiteral("tx");
const QString kContract = QStringLiteral("contract");
const QString kTime = QStringLiteral("time");
const QString kNumero = QStringLiteral("numero");
const QString kBloque = QStringLiteral("bloque");
const QString kTo = QStringLiteral("to");
const QString kAmount = QStringLiteral("amountWei");

// The anchored pattern must cover the whole text, and it groups the alternatives, so "0|[1-9]..."
// cannot match just the first character of "0abc".
bool matches(const QString& pattern, const QString& text) {
    const QRegularExpression form(QRegularExpression::anchoredPattern(pattern));
    return form.match(text).hasMatch();
}

// Lower case only: the same hash with an upper-case digit is refused, and a record holding it is
// skipped when its list is read.
bool isTransactionHash(const QString& text) {
    return matches(QStringLiteral("0x[0-9a-f]{64}"), text);
}

bool isContractAddress(const QString& text) {
    return matches(QStringLiteral("0x[0-9a-f]{40}"), text);
}

// A whole number of the record, within [low, high]; nullopt otherwise.
std::optional<qint64> number(const QJsonObject& record, const QString& name, qint64 low,
                             qint64 high) {
    // A missing member gives an undefined value, which is not a double, so absent and wrongly
    // typed members both end as nullopt.
    const QJsonValue value = record.value(name);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range is tested before the cast because converting a double outside qint64 is undefined.
    // The last test refuses fractions: with the range [1, 3], 2.5 is in range but casts to 2, and
    // 2.0 differs from 2.5, so the result is nullopt.
    if (number < static_cast<double>(low) || number > static_cast<double>(high) ||
        number != static_cast<double>(static_cast<qint64>(number))) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

// Also the upper bound for numero and bloque, so that they survive the trip through a double
// unchanged.
constexpr qint64 kLatestTime = qint64(1) << 52; // whole milliseconds a JSON number holds exactly

// One bad field rejects the whole record. A missing text member reads as an empty string, which
// fails its pattern, so it needs no test of its own.
std::optional<PendingPayment> pendingPaymentFrom(const QJsonObject& record) {
    const auto nido = number(record, kNido, 1, 3);
    const auto time = number(record, kTime, 0, kLatestTime);
    const QString contract = record.value(kContract).toString();
    const QString transaction = record.value(kTransaction).toString();
    if (!nido || !time || !isContractAddress(contract) || !isTransactionHash(transaction)) {
        return std::nullopt;
    }
    return PendingPayment{static_cast<int>(*nido), contract, transaction, *time};
}

// Nothing is checked here: a payment outside the ranges of pendingPaymentFrom would be stored, yet
// left out whenever the list is read.
QJsonObject toJson(const PendingPayment& payment) {
    return QJsonObject{{kNido, payment.nido},
                       {kContract, payment.contract},
                       {kTransaction, payment.transactionHash},
                       {kTime, payment.timeMs}};
}

std::optional<PendingEntry> pendingEntryFrom(const QJsonObject& record) {
    const auto nido = number(record, kNido, 1, 3);
    const auto canasta = number(record, kCanasta, 1, 10);
    const auto time = number(record, kTime, 0, kLatestTime);
    const QString hash = record.value(kHash).toString();
    const QString transaction = record.value(kTransaction).toString();
    const QString contract = record.value(kContract).toString();
    if (!nido || !canasta || !time || !isPaymentHashFormat(hash) ||
        !isTransactionHash(transaction) || !isContractAddress(contract)) {
        return std::nullopt;
    }
    // isPaymentHashFormat ignores surrounding white space, so the hash is trimmed here to hand out
    // the bare 66 characters.
    return PendingEntry{static_cast<int>(*nido),
                        static_cast<int>(*canasta),
                        hash.trimmed(),
                        transaction,
                        contract,
                        *time};
}

QJsonObject toJson(const PendingEntry& entry) {
    return QJsonObject{{kNido, entry.nido},         {kCanasta, entry.canasta},
                       {kHash, entry.paymentHash},  {kTransaction, entry.transactionHash},
                       {kContract, entry.contract}, {kTime, entry.timeMs}};
}

// numero starts at 1 while bloque may be 0. The upper bound on both keeps the casts below exact.
std::optional<EnteredBasket> enteredBasketFrom(const QJsonObject& record) {
    const auto nido = number(record, kNido, 1, 3);
    const auto canasta = number(record, kCanasta, 1, 10);
    const auto numero = number(record, kNumero, 1, kLatestTime);
    const auto bloque = number(record, kBloque, 0, kLatestTime);
    const auto time = number(record, kTime, 0, kLatestTime);
    const QString transaction = record.value(kTransaction).toString();
    const QString contract = record.value(kContract).toString();
    if (!nido || !canasta || !numero || !bloque || !time || !isTransactionHash(transaction) ||
        !isContractAddress(contract)) {
        return std::nullopt;
    }
    return EnteredBasket{static_cast<int>(*nido),
                         static_cast<int>(*canasta),
                         *numero,
                         static_cast<quint64>(*bloque),
                         transaction,
                         contract,
                         *time};
}

// bloque is cast because QJsonValue takes signed 64-bit integers but has no unsigned 64-bit form.
QJsonObject toJson(const EnteredBasket& entry) {
    return QJsonObject{{kNido, entry.nido},
                       {kCanasta, entry.canasta},
                       {kNumero, entry.numero},
                       {kBloque, static_cast<qint64>(entry.bloque)},
                       {kTransaction, entry.transactionHash},
                       {kContract, entry.contract},
                       {kTime, entry.timeMs}};
}

// The amount stays a text because a JSON double would round long wei values. "0" and "15" pass,
// "007" and "-1" do not, and 78 digits is the longest accepted. The address may mix cases here,
// unlike a contract address.
std::optional<PendingWithdrawal> pendingWithdrawalFrom(const QJsonObject& record) {
    const auto time = number(record, kTime, 0, kLatestTime);
    const QString to = record.value(kTo).toString();
    const QString amount = record.value(kAmount).toString();
    const QString transaction = record.value(kTransaction).toString();
    if (!time || !matches(QStringLiteral("0x[0-9a-fA-F]{40}"), to) ||
        !matches(QStringLiteral("0|[1-9][0-9]{0,77}"), amount) || !isTransactionHash(transaction)) {
        return std::nullopt;
    }
    return PendingWithdrawal{to, amount, transaction, *time};
}

QJsonObject toJson(const PendingWithdrawal& withdrawal) {
    return QJsonObject{{kTo, withdrawal.to},
                       {kAmount, withdrawal.amountWei},
                       {kTransaction, withdrawal.transactionHash},
                       {kTime, withdrawal.timeMs}};
}

// Looser than the other parsers because the archive also takes texts that are not payment hashes,
// from a list under any int that parsePaymentHashes accepts as a nest number.
std::optional<ArchivedHash> archivedHashFrom(const QJsonObject& record) {
    const auto nido =
        number(record, kNido, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const auto time = number(record, kTime, 0, kLatestTime);
    // The type is tested instead of the content, so a text of any form is listed but a missing or
    // non-text hash is not.
    if (!nido || !time || !record.value(kHash).isString()) {
        return std::nullopt;
    }
    return ArchivedHash{static_cast<int>(*nido), record.value(kHash).toString(), *time};
}

QJsonObject toJson(const ArchivedHash& archived) {
    return QJsonObject{{kNido, archived.nido}, {kHash, archived.hash}, {kTime, archived.timeMs}};
}

// Keeps the stored order, which is oldest first because new records are appended. An element that
// is not an object becomes an empty object, fails the parser and is skipped.
template <typename Record, typename Parse>
QList<Record> recordsOf(const QJsonArray& array, Parse parse) {
    QList<Record> records;
    for (const QJsonValue& value : array) {
        if (auto record = parse(value.toObject())) {
            records.append(std::move(*record));
        }
    }
    return records;
}

// One stored list of records. Records that do not read back are skipped when listed but kept
// when the list is written again: nothing a journal holds is ever lost to a change of another
// record.
class StoredList {
public:
    // Holds the store by reference, so the store must outlive this object and any read or write
    // still suspended.
    StoredList(store::SecureStore& store, QString key)
        : store_(store)
        , key_(std::move(key)) {}

    // The stored array; an unreadable text is put aside under a key of its own and read as an
    // empty list, so that the journal goes on working.
    QCoro::Task<QJsonArray> read() const {
        // A store failure throws from here and is not turned into an empty list, which a later
        // write would save over the real one.
        const std::optional<QString> text = co_await store_.read(key_);
        if (!text) {
            co_return QJsonArray{};
        }
        // Malformed JSON gives a null document, so the single isArray() test covers both broken
        // text and valid JSON of another shape.
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
        if (document.isArray()) {
            co_return document.array();
        }
        diagnostic(QStringLiteral("Lista ilegible en el almacén seguro: ") + key_);
        // For example, "pendingPayments" is put aside under "pendingPaymentsUnreadable". The copy
        // is made before the empty array is returned: if this write throws, the caller never gets
        // to replace the original text. It also means that read() can write, so it needs the
        // store's turn as well.
        const QString asideKey = key_ + QStringLiteral("Unreadable");
        co_await store_.write(asideKey, *text);
        co_return QJsonArray{};
    }

    // Replaces the whole list, so the array must come from a read() made under the same turn; an
    // older one would drop records added since.
    QCoro::Task<> write(const QJsonArray& array) const {
        const QString text = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
        co_await store_.write(key_, text);
    }

private:
    store::SecureStore& store_;
    QString key_;
};

// The array without the records whose transaction hash is the given one.
QJsonArray withoutTransaction(const QJsonArray& array, const QString& transactionHash) {
    QJsonArray kept;
    for (const QJsonValue& value : array) {
        // Compares the raw JSON instead of a parsed record, so elements that no parser accepts
        // stay in the array. The comparison is exact, including case.
        if (value.toObject().value(kTransaction).toString() != transactionHash) {
            kept.append(value);
        }
    }
    return kept;
}

// Removes every copy of each text, then drops the nest's entry once it is empty, so no empty
// arrays are encoded. Looking the nest up with find() avoids creating an entry for an unknown one.
void removeTexts(PaymentHashes& hashes, int nido, const QStringList& texts) {
    auto list = hashes.find(nido);
    if (list == hashes.end()) {
        return;
    }
    for (const QString& text : texts) {
        list->removeAll(text);
    }
    if (list->isEmpty()) {
        hashes.erase(list);
    }
}

void appendOnce(PaymentHashes& hashes, int nido, const QString& hash) {
    // value() returns an empty list for an unknown nest without inserting it; the entry is created
    // only when there is a hash to add.
    if (!hashes.value(nido).contains(hash)) {
        hashes[nido].append(hash);
    }
}

} // namespace

PaymentBook::PaymentBook(std::shared_ptr<store::SecureStore> secureStore, Clock clockMs)
    : secureStore_(std::move(secureStore))
    , clockMs_(std::move(clockMs)) {
}

// With {2: [A]} loaded and B unsaved for nest 2, the result is {2: [A, B]}. Several unsaved hashes
// are added in the order of their text, as unsaved_ is sorted by key, not in order of arrival.
void PaymentBook::setLoadedHashes(const PaymentHashes& hashes) {
    hashes_ = hashes;
    for (auto unsaved = unsaved_.cbegin(); unsaved != unsaved_.cend(); ++unsaved) {
        appendOnce(hashes_, unsaved.value(), unsaved.key());
    }
    emit changed();
}

// The store is not touched, and unsaved hashes are forgotten too. A save already under way works
// on its own copy and still writes them.
void PaymentBook::clearMemory() {
    hashes_.clear();
    unsaved_.clear();
    emit changed();
}

// Memory changes before the first wait, so the hash can be shown while the store is busy. The
// result is about all unsaved hashes: another one added during the write can make it false
// although this one was stored.
QCoro::Task<bool> PaymentBook::addHash(int nido, QString hash) {
    appendOnce(hashes_, nido, hash);
    unsaved_.insert(hash, nido);
    emit changed();
    co_return co_await saveUnsaved();
}

// Works from a copy because unsaved_ can change while the coroutine is suspended, which would
// upset an iteration over it and blur which hashes were written.
QCoro::Task<bool> PaymentBook::saveUnsaved() {
    // The coroutine may outlive the book's owner, never the book: callers hold it shared.
    const QMap<QString, int> writing = unsaved_;
    try {
        const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
        // Read only once the turn is held, so hashes stored by another book while this one waited
        // are merged and not overwritten.
        PaymentHashes stored = co_await readStoredHashes(*secureStore_);
        for (auto hash = writing.cbegin(); hash != writing.cend(); ++hash) {
            appendOnce(stored, hash.value(), hash.key());
        }
        const QString text = encodePaymentHashes(stored);
        co_await secureStore_->write(kHashesKey, text);
        // Runs only after the write succeeded: an exception skips it and the hashes stay unsaved
        // for the next attempt. Only the copied hashes are removed, so one added in the meantime
        // remains.
        for (auto hash = writing.cbegin(); hash != writing.cend(); ++hash) {
            unsaved_.remove(hash.key());
        }
        // Must follow the removals above, since setLoadedHashes puts back on top whatever is still
        // in unsaved_.
        setLoadedHashes(stored);
    } catch (const std::exception& e) {
        diagnostic(QStringLiteral("No se pudo guardar el Hash de pago: ") +
                   QString::fromUtf8(e.what()));
    }
    co_return unsaved_.isEmpty();
}

// Memory changes before anything is stored, and store errors reach the caller. With no texts it
// leaves the archive alone and just writes the unsaved hashes.
QCoro::Task<> PaymentBook::archiveHashes(int nido, QStringList texts) {
    removeTexts(hashes_, nido, texts);
    for (const QString& text : texts) {
        // Without this, the unsaved copy would return the text to the list, both in the write
        // below and in setLoadedHashes.
        unsaved_.remove(text);
    }
    emit changed();
    // Copied after the removals, so the archived texts are not in it.
    const QMap<QString, int> unsaved = unsaved_;
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    // The archive is written first: a failure between the two writes leaves a text in both
    // places, never in neither.
    if (!texts.isEmpty()) {
        const StoredList archive(*secureStore_, kArchiveKey);
        QJsonArray archived = co_await archive.read();
        for (const QString& text : texts) {
            archived.append(toJson(ArchivedHash{nido, text, clockMs_()}));
        }
        co_await archive.write(archived);
    }
    PaymentHashes stored = co_await readStoredHashes(*secureStore_);
    removeTexts(stored, nido, texts);
    // Other hashes still waiting for a successful write are saved along with this change.
    for (auto hash = unsaved.cbegin(); hash != unsaved.cend(); ++hash) {
        appendOnce(stored, hash.value(), hash.key());
    }
    const QString text = encodePaymentHashes(stored);
    co_await secureStore_->write(kHashesKey, text);
    for (auto hash = unsaved.cbegin(); hash != unsaved.cend(); ++hash) {
        unsaved_.remove(hash.key());
    }
    setLoadedHashes(stored);
}

QCoro::Task<QList<ArchivedHash>> PaymentBook::archive() const {
    const QJsonArray array = co_await records(kArchiveKey);
    co_return recordsOf<ArchivedHash>(array, archivedHashFrom);
}

QCoro::Task<> PaymentBook::recordPayment(PendingPayment payment) {
    co_await appendRecord(kPendingPaymentsKey, toJson(payment));
}

QCoro::Task<> PaymentBook::dropPayment(QString transactionHash) {
    co_await dropRecord(kPendingPaymentsKey, transactionHash);
}

QCoro::Task<QList<PendingPayment>> PaymentBook::pendingPayments() const {
    const QJsonArray array = co_await records(kPendingPaymentsKey);
    co_return recordsOf<PendingPayment>(array, pendingPaymentFrom);
}

QCoro::Task<> PaymentBook::recordEntry(PendingEntry entry) {
    co_await appendRecord(kPendingEntriesKey, toJson(entry));
}

QCoro::Task<> PaymentBook::dropEntry(QString transactionHash) {
    co_await dropRecord(kPendingEntriesKey, transactionHash);
}

QCoro::Task<QList<PendingEntry>> PaymentBook::pendingEntries() const {
    const QJsonArray array = co_await records(kPendingEntriesKey);
    co_return recordsOf<PendingEntry>(array, pendingEntryFrom);
}

// Adds to the kept list before dropping from the journal, so a failure in between leaves the entry
// in both. Calling again is then harmless: the transaction is found in the kept list and only the
// drop is repeated.
QCoro::Task<> PaymentBook::keepEntry(EnteredBasket entry) {
    {
        const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
        const StoredList kept(*secureStore_, kEnteredBasketsKey);
        QJsonArray array = co_await kept.read();
        // Equal sizes mean nothing was filtered out, so the transaction is new. With three records
        // and one match, two remain, 2 differs from 3 and nothing is appended.
        if (withoutTransaction(array, entry.transactionHash).size() == array.size()) {
            array.append(toJson(entry));
            co_await kept.write(array);
        }
    }
    // Runs after the block above has released its turn, because dropRecord acquires one itself.
    co_await dropEntry(entry.transactionHash);
}

QCoro::Task<QList<EnteredBasket>> PaymentBook::enteredBaskets() const {
    const QJsonArray array = co_await records(kEnteredBasketsKey);
    co_return recordsOf<EnteredBasket>(array, enteredBasketFrom);
}

QCoro::Task<> PaymentBook::recordWithdrawal(PendingWithdrawal withdrawal) {
    const QJsonObject record = toJson(withdrawal);
    co_await appendRecord(kPendingWithdrawalsKey, record);
}

QCoro::Task<> PaymentBook::dropWithdrawal(QString transactionHash) {
    co_await dropRecord(kPendingWithdrawalsKey, transactionHash);
}

QCoro::Task<QList<PendingWithdrawal>> PaymentBook::pendingWithdrawals() const {
    const QJsonArray array = co_await records(kPendingWithdrawalsKey);
    co_return recordsOf<PendingWithdrawal>(array, pendingWithdrawalFrom);
}

// The arguments are taken by value because the coroutine uses them after suspending, when the
// caller's originals may be gone. Duplicates are not looked for: a transaction recorded twice has
// two records, and dropRecord removes both.
QCoro::Task<> PaymentBook::appendRecord(QString key, QJsonObject record) {
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    const StoredList journal(*secureStore_, key);
    QJsonArray array = co_await journal.read();
    array.append(record);
    co_await journal.write(array);
}

QCoro::Task<> PaymentBook::dropRecord(QString key, QString transactionHash) {
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    const StoredList journal(*secureStore_, key);
    const QJsonArray array = co_await journal.read();
    const QJsonArray kept = withoutTransaction(array, transactionHash);
    // An unknown transaction changes nothing, so the write is skipped.
    if (kept.size() != array.size()) {
        co_await journal.write(kept);
    }
}

// Takes the turn even for reading, because StoredList::read may write an unreadable text aside.
QCoro::Task<QJsonArray> PaymentBook::records(QString key) const {
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    const StoredList list(*secureStore_, key);
    co_return co_await list.read();
}

QCoro::Task<PaymentHashes> PaymentBook::readStoredHashes(store::SecureStore& store) {
    // A failed read throws and is not reported as an empty map, which the callers would merge into
    // and write over the stored hashes.
    const std::optional<QString> text = co_await store.read(kHashesKey);
    if (!text) {
        co_return PaymentHashes{};
    }
    if (auto hashes = parsePaymentHashes(*text)) {
        co_return std::move(*hashes);
    }
    // An unreadable list must not hide the wallet: it loads without hashes and its text is kept.
    co_await keepUnreadableHashes(store, *text);
    co_return PaymentHashes{};
}

QCoro::Task<> PaymentBook::keepUnreadableHashes(store::SecureStore& store, QString text) {
    const QLatin1Char line('\n');
    try {
        const std::optional<QString> kept = co_await store.read(kUnreadableHashesKey);
        // The unreadable text stays under its own key until the next hash write, so each load
        // until then arrives here with the same text. Surrounding both sides with line breaks
        // compares whole lines: "cd" is found in "ab", "cd", but "b" is not.
        if (!kept) {
            co_await store.write(kUnreadableHashesKey, text);
        } else if (!(line + *kept + line).contains(line + text + line)) {
            const QString joined = *kept + line + text;
            co_await store.write(kUnreadableHashesKey, joined);
        }
    } catch (const std::exception& e) {
        // The unreadable text is still under its own key; nothing is lost.
        diagnostic(QStringLiteral("No se pudo apartar la lista de hashes ilegible: ") +
                   QString::fromUtf8(e.what()));
    }
}

} // namespace cascalux::game
