// The secure store's entry naming and splitting, over a backend with the Windows credential
// store's rules.
#include "platform/store/chunked_secure_store.h"
#include "platform/store/store_error.h"
#include "run_task.h"
#include "store_test_values.h"
#include "windows_rules_backend.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace cascalux::store;
using namespace cascalux::store::testing;
using namespace std::chrono_literals;

namespace {

const QString key = QStringLiteral("paymentHashes");
const QString space = QStringLiteral("Cascalux");

std::optional<QString> readBack(const std::shared_ptr<WindowsRulesBackend>& backend,
                                const QString& fromKey = key) {
    ChunkedSecureStore store(backend, space);
    return runTask(store.read(fromKey));
}

// A backend holding only this value, written by the store.
std::shared_ptr<WindowsRulesBackend> holding(const QString& value) {
    auto backend = std::make_shared<WindowsRulesBackend>();
    ChunkedSecureStore store(backend, space);
    runTask(store.write(key, value));
    return backend;
}

std::shared_ptr<WindowsRulesBackend> copyOf(const WindowsRulesBackend& backend) {
    auto copy = std::make_shared<WindowsRulesBackend>();
    const QMap<QString, QString> entries = backend.entries();
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        copy->put(entry.key(), entry.value());
    }
    return copy;
}

QString emojiAfter(int asciiCharacters) {
    return QString(asciiCharacters, QLatin1Char('a')) + repeated(QStringLiteral("🥚"), 6000);
}

} // namespace

class ChunkedSecureStoreTest : public QObject {
    Q_OBJECT

private slots:
    // A key's entry is "<space>/<key>" and nothing else: with no service names, that is what
    // keeps our entries apart from every other program's.
    void namesEntriesInItsSpace() {
        auto backend = std::make_shared<WindowsRulesBackend>();
        ChunkedSecureStore ours(backend, space);
        ChunkedSecureStore theirs(backend, QStringLiteral("Other"));
        runTask(ours.write(QStringLiteral("mnemonic"), QStringLiteral("abandon ability")));
        QCOMPARE(backend->entries().keys(), QStringList{QStringLiteral("Cascalux/mnemonic")});
        QCOMPARE(runTask(theirs.read(QStringLiteral("mnemonic"))), std::nullopt);

        runTask(theirs.write(QStringLiteral("mnemonic"), QStringLiteral("zoo zoo")));
        QCOMPARE(runTask(ours.read(QStringLiteral("mnemonic"))),
                 std::optional<QString>(QStringLiteral("abandon ability")));
    }

    void keepsValuesOfEverySizeWhole_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("recovery phrase")
            << QStringLiteral("legal winner thank year wave sausage worth useful legal winner "
                              "thank yellow");
        QTest::newRow("2 KB in UTF-16") << QString(1024, QLatin1Char('h'));
        QTest::newRow("just over 2 KB") << QString(1025, QLatin1Char('h'));
        QTest::newRow("38 payment hashes") << paymentHashesJson(38);
        QTest::newRow("150 payment hashes (10 KB)") << paymentHashesJson(150);
        QTest::newRow("24 KB") << QString(24 * 1024, QLatin1Char('h'));
        // 3 bytes each in UTF-8: parts measured in UTF-16 alone would be refused.
        QTest::newRow("10 KB of CJK") << repeated(QStringLiteral("蛋"), 10 * 1024);
        QTest::newRow("two-byte characters") << repeated(QStringLiteral("ñandú "), 6000);
        // Surrogate pairs at every alignment to the part boundaries: a pair split in two
        // cannot be stored as UTF-8.
        for (int offset = 0; offset < 4; ++offset) {
            QTest::addRow("emoji after %d ASCII characters", offset) << emojiAfter(offset);
        }
        QTest::newRow("mixed") << repeated(QStringLiteral("ñandú ⚠️ 🥚 蛋 x"), 9000);
        // Small values that look like the store's own markings stay values.
        QTest::newRow("value marking") << QStringLiteral("=");
        QTest::newRow("part-list marking") << QStringLiteral("*");
        QTest::newRow("part-list look-alike")
            << QStringLiteral("*1:5:") + QString(64, QLatin1Char('a'));
    }
    void keepsValuesOfEverySizeWhole() {
        QFETCH(QString, value);
        QCOMPARE(readBack(holding(value)), std::optional<QString>(value));
    }

    // A part list written as a value is read as that value, not followed.
    void readsAStoredPartListTextAsAValue() {
        const auto backend = holding(paymentHashesJson(100));
        const QString partList = backend->entries().value(QStringLiteral("Cascalux/") + key);
        ChunkedSecureStore store(backend, space);
        runTask(store.write(QStringLiteral("other"), partList));
        QCOMPARE(readBack(backend, QStringLiteral("other")), std::optional<QString>(partList));
    }

    // Growing, shrinking and removing leave exactly the entries the current value needs.
    void replacingAValueLeavesNoStaleParts() {
        auto backend = std::make_shared<WindowsRulesBackend>();
        ChunkedSecureStore store(backend, space);
        const QStringList values{paymentHashesJson(300), paymentHashesJson(150),
                                 QStringLiteral("{}"), paymentHashesJson(40),
                                 paymentHashesJson(300)};
        for (const QString& value : values) {
            runTask(store.write(key, value));
            QCOMPARE(runTask(store.read(key)), std::optional<QString>(value));
            QCOMPARE(backend->entries().size(), holding(value)->entries().size());
        }
        runTask(store.remove(key));
        QCOMPARE(runTask(store.read(key)), std::nullopt);
        QVERIFY(backend->entries().isEmpty());
    }

    // Whichever backend operation of a write fails, the store then holds the previous value
    // (when the write reported the failure) or the new one (when it did not), never a mix.
    void failedWriteLeavesThePreviousValue_data() {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        const QString small = QStringLiteral("{}");
        QTest::newRow("small to large") << small << paymentHashesJson(100);
        QTest::newRow("large to larger") << paymentHashesJson(100) << paymentHashesJson(160);
        QTest::newRow("large to smaller") << paymentHashesJson(160) << paymentHashesJson(100);
        QTest::newRow("large to small") << paymentHashesJson(100) << small;
    }
    void failedWriteLeavesThePreviousValue() {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        const auto before = holding(previous);
        const int operationsOfTheWrite = [&] {
            const auto dryRun = copyOf(*before);
            runTask(ChunkedSecureStore(dryRun, space).write(key, next));
            return dryRun->operations();
        }();
        for (int failing = 0; failing < operationsOfTheWrite; ++failing) {
            const auto backend = copyOf(*before);
            backend->failOperationAfter(failing);
            bool failed = false;
            try {
                runTask(ChunkedSecureStore(backend, space).write(key, next));
            } catch (const StoreError&) {
                failed = true;
            }
            QVERIFY2(readBack(backend) == (failed ? previous : next),
                     qPrintable(QStringLiteral("failing operation %1").arg(failing)));
        }
    }

    // Every part is needed: a missing or changed one is a failure, never a shorter or other
    // value.
    void incompletePartsAreAFailure() {
        const auto whole = holding(paymentHashesJson(100));
        const QString entryName = QStringLiteral("Cascalux/") + key;
        const QStringList parts = whole->entries().keys();
        QVERIFY(parts.size() > 2);
        for (const QString& part : parts) {
            if (part == entryName) {
                continue;
            }
            const auto missing = copyOf(*whole);
            missing->erase(part);
            QVERIFY_THROWS_EXCEPTION(StoreError, readBack(missing));

            const auto changed = copyOf(*whole);
            QString text = whole->entries().value(part);
            text[0] = text[0] == u'0' ? u'1' : u'0';
            changed->put(part, text);
            QVERIFY_THROWS_EXCEPTION(StoreError, readBack(changed));
        }
    }

    // An entry in no known form is a failure to read, and a write replaces it.
    void unknownEntryIsAFailure_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no marking") << QStringLiteral("abandon ability");
        QTest::newRow("part list without digest") << QStringLiteral("*1:2:");
        QTest::newRow("part list of no parts") << QStringLiteral("*1:0:") + QString(64, u'a');
        QTest::newRow("part list of generation 0") << QStringLiteral("*0:2:") + QString(64, u'a');
    }
    void unknownEntryIsAFailure() {
        QFETCH(QString, text);
        auto backend = std::make_shared<WindowsRulesBackend>();
        backend->put(QStringLiteral("Cascalux/") + key, text);
        QVERIFY_THROWS_EXCEPTION(StoreError, readBack(backend));
        runTask(ChunkedSecureStore(backend, space).write(key, QStringLiteral("{}")));
        QCOMPARE(readBack(backend), std::optional<QString>(QStringLiteral("{}")));
    }

    // A key with '#' could name another key's part.
    void refusesKeysThatCouldNameAPart_data() {
        QTest::addColumn<QString>("badKey");
        QTest::newRow("empty") << QString();
        QTest::newRow("part name") << QStringLiteral("paymentHashes#1.0");
    }
    void refusesKeysThatCouldNameAPart() {
        QFETCH(QString, badKey);
        ChunkedSecureStore store(std::make_shared<WindowsRulesBackend>(), space);
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.read(badKey)));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.write(badKey, QString())));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.remove(badKey)));
    }

    // The screen that started a write may close, and its store go, before the write ends.
    void operationsOutliveTheStore() {
        auto backend = std::make_shared<WindowsRulesBackend>();
        backend->delayEachOperation(1ms);
        auto store = std::make_unique<ChunkedSecureStore>(backend, space);
        QCoro::Task<> writing = store->write(key, paymentHashesJson(100));
        store.reset();
        runTask(std::move(writing));
        QCOMPARE(readBack(backend), std::optional<QString>(paymentHashesJson(100)));
    }
};

QTEST_GUILESS_MAIN(ChunkedSecureStoreTest)
#include "chunked_secure_store_test.moc"
