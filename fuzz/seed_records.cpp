// Writes the stored-record seeds of fuzz/corpus/ with the code's own writers, so the seeds are
// records as the client stores them. Run it again when a stored format changes:
//   build/fuzz/fuzzers/seed_records fuzz/corpus

#include "app/game/draw_record.h"
#include "app/game/payment_book.h"
#include "app/game/wallet_record.h"
#include "app/screens/nido/rpc_registry.h"
#include "cascalux/build_settings.h"
#include "platform/chain/task_runner.h"
#include "platform/store/chunked_secure_store.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"
#include "platform/store/windows_rules_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace cascalux;
using namespace cascalux::game;
using chain::testing::runTask;

namespace {

// Lower case, since draw_record_fuzzer compares the contract of the draws it reads with a
// lower-case address.
const QString kContract = build_settings::contractAddress().toLower();
const QString kPlayer = QStringLiteral("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");

// Gives 0x and the digit 64 times, the form of a 32-byte hash; the digit must be a hexadecimal
// one, and a different digit makes a different hash.
QString hashOf(char digit) {
    return QStringLiteral("0x") + QString(64, QLatin1Char(digit));
}

// Keeps the corpus root; each target is a folder below it, named after the fuzzer that reads its
// seeds.
class Seeds {
public:
    explicit Seeds(QString root)
        : root_(std::move(root)) {}

    // One seed file: the prefix bytes, then the texts separated by zero bytes.
    void write(const QString& target, const QString& name, const QStringList& texts,
               const QByteArray& prefix = {}) const {
        // An existing folder is no error here. If the folder cannot be made, opening the file
        // fails and stops the run.
        QDir().mkpath(root_ + u'/' + target);
        QFile file(root_ + u'/' + target + u'/' + name);
        // Opening for writing empties an existing file, so a new run replaces the seed of the same
        // name.
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(file.fileName()));
        }
        // Zero bytes stand between the texts, not after the last: three texts give two separators,
        // which textsOf splits back into three. The prefix has no separator of its own.
        file.write(prefix + texts.join(QChar(u'\0')).toUtf8());
    }

private:
    QString root_;
};

void writeWalletSeeds(const Seeds& seeds) {
    // The book and the wallet record share this store, so the hashes and the private key can both
    // be read from it at the end.
    auto store = std::make_shared<store::MemorySecureStore>();
    PaymentBook book(store, [] { return qint64(1765000000000); });
    runTask(book.addHash(1, hashOf('a')));
    runTask(book.addHash(1, hashOf('b')));
    runTask(book.addHash(3, hashOf('c')));
    const WalletRecord record(store, std::make_shared<store::MemoryPreferences>(),
                              [] { return qint64(1765000000000); });
    runTask(record.generate());
    seeds.write(QStringLiteral("stored_wallet_fuzzer"), QStringLiteral("wallet"),
                {store->values().value(PaymentBook::kHashesKey),
                 store->values().value(QStringLiteral("privateKey"))});
}

void writeBookSeeds(const Seeds& seeds) {
    auto store = std::make_shared<store::MemorySecureStore>();
    qint64 now = 1765000000000;
    // Each reading of the clock moves it on by a millisecond, while the records below take its
    // current value without moving it. The lambda holds a reference, so the variable must outlive
    // the book.
    auto book = std::make_shared<PaymentBook>(store, [&now] { return now++; });
    runTask(book->recordPayment({1, kContract, hashOf('1'), now}));
    runTask(book->recordPayment({3, kContract, hashOf('2'), now}));
    runTask(book->recordEntry({2, 7, hashOf('a'), hashOf('3'), kContract, now}));
    // Keeps the entry recorded just before, under the same transaction hash. The entry after it is
    // never kept, so the pending list still ends with an open one.
    runTask(book->keepEntry({2, 7, 42, 1234, hashOf('3'), kContract, now}));
    runTask(book->recordEntry({1, 1, hashOf('b'), hashOf('4'), kContract, now}));
    runTask(book->recordWithdrawal({QStringLiteral("0xF39Fd6e51aad88F6F4ce6aB8827279cffFb92266"),
                                    QStringLiteral("10000000000000000"), hashOf('5'), now}));
    runTask(book->addHash(1, hashOf('c')));
    // The second text is no hash: the archive seed also covers a record whose hash is malformed.
    runTask(book->archiveHashes(1, {hashOf('c'), QStringLiteral("no es un hash")}));
    // The order must match the switch in payment_book_fuzzer, because the index becomes the seed's
    // first byte. The entered baskets are at index 2, and byte 2 picks case 2 there; reordering
    // only one side would feed a list to the wrong reader.
    const QList<QString> keys{PaymentBook::kPendingPaymentsKey, PaymentBook::kPendingEntriesKey,
                              PaymentBook::kEnteredBasketsKey, PaymentBook::kPendingWithdrawalsKey,
                              PaymentBook::kArchiveKey};
    for (qsizetype pick = 0; pick < keys.size(); ++pick) {
        seeds.write(QStringLiteral("payment_book_fuzzer"), keys[pick],
                    {store->values().value(keys[pick])}, QByteArray(1, char(pick)));
    }
}

void writeDrawSeeds(const Seeds& seeds) {
    auto preferences = std::make_shared<store::MemoryPreferences>();
    DrawRecord draws(preferences);
    // The nest and basket pairs differ, as a later draw of the same pair would replace the earlier
    // one. The third draw has another contract, so the list also holds a record that a read for
    // the first contract must leave out.
    draws.save({1, 1, 49, 4, kContract, kPlayer});
    draws.save({3, 10, 7, 1234567, kContract, QStringLiteral("0x") + QString(40, u'd')});
    draws.save({2, 5, 1, 99, QStringLiteral("0x") + QString(40, u'e'), kPlayer});
    seeds.write(QStringLiteral("draw_record_fuzzer"), QStringLiteral("draws"),
                *preferences->stringList(DrawRecord::kKey));
}

void writeRpcListSeeds(const Seeds& seeds) {
    auto preferences = std::make_shared<store::MemoryPreferences>();
    nido::RpcRegistry registry(preferences, build_settings::builtInRpcEndpoints());
    registry.append({QStringLiteral("https://bsc-rpc.publicnode.com"), QStringLiteral("56")});
    // Must come before the read below, which takes the stored list out of preferences that started
    // empty.
    registry.saveRpcList();
    seeds.write(QStringLiteral("rpc_list_fuzzer"), QStringLiteral("rpc_list"),
                *preferences->stringList(QStringLiteral("rpcList")));
}

void writeChunkedSeeds(const Seeds& seeds) {
    // The digits sit in 12 characters of JSON, so the values are 52 and 3012 characters long: one
    // short, one long enough to exercise splitting.
    for (const int length : {40, 3000}) {
        auto backend = std::make_shared<store::testing::WindowsRulesBackend>();
        store::ChunkedSecureStore store(backend, QStringLiteral("cascalux"));
        const QString value =
            QString(QStringLiteral("{\"1\":[\"0x%1\"]}")).arg(QString(length, u'f'));
        runTask(store.write(QStringLiteral("paymentHashes"), value));
        // The entry, its parts in order (the names sort so), then a value to write.
        QStringList texts = backend->entries().values();
        // The fuzzer takes the last text as the value to write and repeats it once per text, up to
        // eight times. With an entry that has no parts there are two texts, so it writes these 8
        // characters twice.
        texts.append(QStringLiteral("{\"2\":[]}"));
        seeds.write(QStringLiteral("chunked_store_fuzzer"), QStringLiteral("value_%1").arg(length),
                    texts);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Made before the writers run, since their tasks need Qt's application object.
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        qFatal("usage: seed_records <corpus folder>");
    }
    const Seeds seeds(QString::fromLocal8Bit(argv[1]));
    // Each writer fills stores of its own, so their order does not matter.
    writeWalletSeeds(seeds);
    writeBookSeeds(seeds);
    writeDrawSeeds(seeds);
    writeRpcListSeeds(seeds);
    writeChunkedSeeds(seeds);
    return 0;
}
