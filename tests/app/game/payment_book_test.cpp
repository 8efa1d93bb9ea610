// The wallet's money bookkeeping on an in-memory store: hashes kept in memory even when the
// store refuses them, archived instead of deleted, journals that survive each other's changes.
#include "app/game/payment_book.h"
#include "app/screens/nido/slow_secure_store.h"
#include "platform/chain/task_runner.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::game;

namespace {

// The books' clock always returns this value, so the times they write can be compared exactly.
constexpr qint64 kNowMs = 1765000000000;
const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");

QString hash(char digit) {
    return QStringLiteral("0x") + QString(64, QLatin1Char(digit));
}

// Each book() is a new PaymentBook on the same store, with a memory of its own. Tests use a second
// one to act as another part of the app, or to read back what was really stored. They also seed
// and inspect the store directly through values().
struct Fixture {
    std::shared_ptr<store::MemorySecureStore> store =
        std::make_shared<nido::testing::SlowSecureStore>();

    std::shared_ptr<PaymentBook> book() const {
        return std::make_shared<PaymentBook>(store, [] { return kNowMs; });
    }
    // A key that was never written gives an empty string.
    QString stored(const QString& key) const { return store->values().value(key); }
};

} // namespace

class PaymentBookTest : public QObject {
    Q_OBJECT

private slots:
    void addedHashIsStoredInListOrderOnce() {
        Fixture f;
        // Nest 3 is in the store before the book exists and is never loaded into it. Adding to
        // nest 1 must merge with the stored lists, since writing from the book's empty memory
        // would erase this hash.
        f.store->values()[PaymentBook::kHashesKey] =
            QStringLiteral(R"({"3":["%1"]})").arg(hash('c'));
        const auto book = f.book();
        QVERIFY(QCoro::waitFor(book->addHash(1, hash('a'))));
        QVERIFY(QCoro::waitFor(book->addHash(1, hash('b'))));
        // Adding a hash that is already listed still reports success, and neither doubles nor
        // moves it.
        QVERIFY(QCoro::waitFor(book->addHash(1, hash('a'))));
        // Compared as text, so the order of keys and the spacing count too.
        QCOMPARE(
            f.stored(PaymentBook::kHashesKey),
            QStringLiteral(R"({"1":["%1","%2"],"3":["%3"]})").arg(hash('a'), hash('b'), hash('c')));
        // Memory follows the store, the other nest's stored list included.
        QCOMPARE(book->hashesOf(1), (QStringList{hash('a'), hash('b')}));
        QCOMPARE(book->hashesOf(3), QStringList{hash('c')});
        QVERIFY(!book->hasUnsavedHashes());
    }

    void hashInHandIsKeptWhenTheStoreRefusesItAndWrittenLater() {
        Fixture f;
        const auto book = f.book();
        // Memory changes even when the store refuses the write, so listeners have to be told in
        // that case as well.
        QSignalSpy changed(book.get(), &PaymentBook::changed);
        f.store->failWriteOf(PaymentBook::kHashesKey);

        // A refused write is reported as false, not thrown, and the hash stays in memory marked as
        // unsaved.
        QVERIFY(!QCoro::waitFor(book->addHash(2, hash('a'))));
        QVERIFY(changed.count() >= 1);
        QCOMPARE(book->hashesOf(2), QStringList{hash('a')});
        QVERIFY(book->isUnsaved(hash('a')));
        QVERIFY(f.stored(PaymentBook::kHashesKey).isEmpty());

        // A load of the lists meanwhile keeps the hash on top.
        book->setLoadedHashes({{1, {hash('b')}}});
        // The loaded lists name only nest 1, yet nest 2 keeps its hash because the store does not
        // have it yet.
        QCOMPARE(book->hashesOf(2), QStringList{hash('a')});

        // Once the store works again, the next write takes it along.
        f.store->allowWriteOf(PaymentBook::kHashesKey);
        QVERIFY(QCoro::waitFor(book->addHash(1, hash('c'))));
        QVERIFY(!book->hasUnsavedHashes());
        // hash('b') was only handed to setLoadedHashes and never stored. Its absence here shows
        // that a write combines the store's own lists with the unsaved hashes, and does not dump
        // whatever memory holds.
        QCOMPARE(f.stored(PaymentBook::kHashesKey),
                 QStringLiteral(R"({"1":["%1"],"2":["%2"]})").arg(hash('c'), hash('a')));
    }

    void twoBooksNeverLoseEachOthersHashes() {
        Fixture f;
        const auto screen = f.book();
        const auto payment = f.book();
        QVERIFY(QCoro::waitFor(screen->addHash(1, hash('a'))));
        QVERIFY(QCoro::waitFor(payment->addHash(1, hash('b'))));
        // The screen's book has not heard of hash('b'), which the other book stored after the
        // screen's last write. Archiving has to start from the store's current list: taking
        // hash('a') out of the screen's own memory would write an empty list and lose hash('b').
        QCoro::waitFor(screen->archiveHashes(1, {hash('a')}));
        QCOMPARE(f.stored(PaymentBook::kHashesKey),
                 QStringLiteral(R"({"1":["%1"]})").arg(hash('b')));
        // The write also brings the other book's hash into this book's memory.
        QCOMPARE(screen->hashesOf(1), QStringList{hash('b')});
    }

    void archivedTextsLeaveTheListButNotTheStore() {
        Fixture f;
        // "0xzz" is no hash at all, but it is archived like the others, so that even unusable text
        // is never simply deleted.
        f.store->values()[PaymentBook::kHashesKey] =
            QStringLiteral(R"({"1":["%1","0xzz","%2"],"2":["%3"]})")
                .arg(hash('a'), hash('b'), hash('c'));
        const auto book = f.book();
        book->setLoadedHashes(
            {{1, {hash('a'), QStringLiteral("0xzz"), hash('b')}}, {2, {hash('c')}}});
        QCoro::waitFor(book->archiveHashes(1, {QStringLiteral("0xzz"), hash('b')}));
        QCoro::waitFor(book->archiveHashes(2, {hash('c')}));

        QCOMPARE(f.stored(PaymentBook::kHashesKey),
                 QStringLiteral(R"({"1":["%1"]})").arg(hash('a')));
        // A nest whose last hash is archived disappears from the map, and from the stored JSON,
        // instead of staying with an empty list.
        QVERIFY(!book->hashes().contains(2));
        const QList<ArchivedHash> archived = QCoro::waitFor(book->archive());
        // Records keep the order in which they were archived, each with its nest and the time from
        // the book's clock.
        QCOMPARE(archived, (QList<ArchivedHash>{{1, QStringLiteral("0xzz"), kNowMs},
                                                {1, hash('b'), kNowMs},
                                                {2, hash('c'), kNowMs}}));
    }

    void archiveIsWrittenBeforeTheListShrinks() {
        Fixture f;
        f.store->values()[PaymentBook::kHashesKey] =
            QStringLiteral(R"({"1":["%1"]})").arg(hash('a'));
        // Only the archive's key fails; the hash list could still be written. If the list shrank
        // first, this failure would leave the hash in neither place.
        f.store->failWriteOf(PaymentBook::kArchiveKey);
        const auto book = f.book();
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 chain::testing::runTask(book->archiveHashes(1, {hash('a')})));
        QCOMPARE(f.stored(PaymentBook::kHashesKey),
                 QStringLiteral(R"({"1":["%1"]})").arg(hash('a')));
    }

    void journalsKeepTheirRecordsUntilDropped() {
        Fixture f;
        const auto book = f.book();
        const PendingPayment first{1, kContract, hash('1'), kNowMs};
        const PendingPayment second{3, kContract, hash('2'), kNowMs + 1};
        QCoro::waitFor(book->recordPayment(first));
        // Written through another book, so the first one must find it in the store when it reads
        // the journal below.
        QCoro::waitFor(f.book()->recordPayment(second));
        QCOMPARE(QCoro::waitFor(book->pendingPayments()), (QList<PendingPayment>{first, second}));
        // Payments are dropped by their transaction hash, and the other record stays.
        QCoro::waitFor(book->dropPayment(hash('1')));
        QCOMPARE(QCoro::waitFor(book->pendingPayments()), QList<PendingPayment>{second});

        const PendingEntry entry{2, 7, hash('a'), hash('3'), kContract, kNowMs};
        QCoro::waitFor(book->recordEntry(entry));
        QCOMPARE(QCoro::waitFor(book->pendingEntries()), QList<PendingEntry>{entry});
        // The key is the entry's second hash, hash('3'), not hash('a').
        QCoro::waitFor(book->dropEntry(hash('3')));
        QVERIFY(QCoro::waitFor(book->pendingEntries()).isEmpty());

        // An amount beyond a double's exact range comes back to the wei.
        const PendingWithdrawal withdrawal{
            QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"),
            QStringLiteral("123456789012345678901"), hash('4'), kNowMs};
        QCoro::waitFor(book->recordWithdrawal(withdrawal));
        // Read by a new book, so the amount has to survive the stored text and not just memory.
        // 123456789012345678901 is far above 2^53 = 9007199254740992, so passing through a double
        // would round it.
        QCOMPARE(QCoro::waitFor(f.book()->pendingWithdrawals()),
                 QList<PendingWithdrawal>{withdrawal});
        QCoro::waitFor(book->dropWithdrawal(hash('4')));
        QVERIFY(QCoro::waitFor(book->pendingWithdrawals()).isEmpty());
    }

    // A confirmed entry leaves the journal for the kept entries, once however often it is kept;
    // a kept record that does not read back whole is skipped.
    void confirmedEntriesAreKeptOnce() {
        Fixture f;
        // This seeded record has "x" and "y" where a contract address and a transaction hash
        // belong, so enteredBaskets() must leave it out.
        const QString odd = QStringLiteral(R"({"nido":1,"canasta":11,"numero":3,"bloque":5,)"
                                           R"("tx":"y","contract":"x","time":1})");
        f.store->values()[PaymentBook::kEnteredBasketsKey] = QLatin1Char('[') + odd + ']';
        const auto book = f.book();
        // The entry kept below has the same nest, basket and transaction hash, so keeping it must
        // remove this pending record.
        QCoro::waitFor(book->recordEntry({2, 7, hash('a'), hash('3'), kContract, kNowMs}));
        const EnteredBasket entered{2, 7, 4, 1234, hash('3'), kContract, kNowMs};
        QCoro::waitFor(book->keepEntry(entered));
        // The repeat comes from a book that has not seen the first call, so the duplicate can only
        // be noticed in the store.
        QCoro::waitFor(f.book()->keepEntry(entered));
        QVERIFY(QCoro::waitFor(book->pendingEntries()).isEmpty());
        QCOMPARE(QCoro::waitFor(book->enteredBaskets()), QList<EnteredBasket>{entered});
    }

    void journalRecordsThatDoNotReadBackAreSkippedButKept() {
        Fixture f;
        // Parses as JSON, but its contract and transaction are not usable values, so it never
        // shows up as a pending payment.
        const QString odd = QStringLiteral(R"({"nido":9,"contract":"x","tx":"y","time":1})");
        f.store->values()[PaymentBook::kPendingPaymentsKey] = QLatin1Char('[') + odd + ']';
        const auto book = f.book();
        QVERIFY(QCoro::waitFor(book->pendingPayments()).isEmpty());
        QCoro::waitFor(book->recordPayment({1, kContract, hash('1'), kNowMs}));
        QCoro::waitFor(book->dropPayment(hash('1')));
        // Recording and dropping a payment each rewrite the journal, and both must carry the odd
        // record along: afterwards the journal equals its seed. Both sides are parsed first, so
        // formatting and key order don't matter.
        QCOMPARE(QJsonDocument::fromJson(f.stored(PaymentBook::kPendingPaymentsKey).toUtf8()),
                 QJsonDocument::fromJson((QLatin1Char('[') + odd + ']').toUtf8()));
    }

    void unreadableJournalIsPutAsideAndTheJournalGoesOn() {
        Fixture f;
        // Not JSON at all, unlike the odd records above, so there are no single records to skip or
        // carry over.
        f.store->values()[PaymentBook::kPendingEntriesKey] = QStringLiteral("{broken");
        const auto book = f.book();
        const PendingEntry entry{1, 1, hash('a'), hash('3'), kContract, kNowMs};
        QCoro::waitFor(book->recordEntry(entry));
        QCOMPARE(QCoro::waitFor(book->pendingEntries()), QList<PendingEntry>{entry});
        // The unreadable text is kept unchanged under the key with "Unreadable" appended, while
        // the journal's own key starts afresh with the new entry.
        QCOMPARE(f.stored(PaymentBook::kPendingEntriesKey + QStringLiteral("Unreadable")),
                 QStringLiteral("{broken"));
    }

    // addHash answers false when the store refuses, but recordPayment throws, so a caller cannot
    // go on unaware that the journal has no record of the payment.
    void journalWriteFailureReachesTheCaller() {
        Fixture f;
        f.store->failWriteOf(PaymentBook::kPendingPaymentsKey);
        QVERIFY_THROWS_EXCEPTION(std::exception, chain::testing::runTask(f.book()->recordPayment(
                                                     {1, kContract, hash('1'), kNowMs})));
    }
};

QTEST_GUILESS_MAIN(PaymentBookTest)
#include "payment_book_test.moc"
