// Taking over the values that earlier versions kept under bare keys.
#include "platform/store/chunked_secure_store.h"
#include "platform/store/memory_secure_store.h"
#include "platform/store/migrating_secure_store.h"
#include "platform/store/store_error.h"
#include "run_task.h"
#include "store_test_values.h"
#include "windows_rules_backend.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace cascalux::store;
using namespace cascalux::store::testing;

namespace {

const QString phrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
const QString mnemonic = QStringLiteral("mnemonic");

// The two stores of an installation: the current one and the one an earlier version used
// (arranged with put(), since that one took values of any size).
struct Installation {
    std::shared_ptr<WindowsRulesBackend> current = std::make_shared<WindowsRulesBackend>();
    std::shared_ptr<WindowsRulesBackend> legacy = std::make_shared<WindowsRulesBackend>();

    // The shared backends hold all the state: store() wraps them in a new store object at each
    // call, so a value read by a later call must have come from a backend and not from something
    // an earlier store object remembered.
    MigratingSecureStore store() const {
        return MigratingSecureStore(
            std::make_shared<ChunkedSecureStore>(current, QStringLiteral("Cascalux")), legacy);
    }
    std::optional<QString> read(const QString& key) const { return runTask(store().read(key)); }
    // What the current store alone holds.
    std::optional<QString> readCurrent(const QString& key) const {
        // Leaves the earlier backend out, so a value found here has really been moved; read()
        // could not tell, since it may fall back to the earlier store.
        return runTask(ChunkedSecureStore(current, QStringLiteral("Cascalux")).read(key));
    }
};

// Keeps only the first five characters of what it is given.
class TruncatingStore : public MemorySecureStore {
public:
    // Reports success although it cuts the value, so only reading it back shows the loss: the
    // recovery phrase is kept as "legal".
    QCoro::Task<> write(QString key, QString value) override {
        return MemorySecureStore::write(std::move(key), value.left(5));
    }
};

} // namespace

class MigratingSecureStoreTest : public QObject {
    Q_OBJECT

private slots:
    void movesAnEarlierValueOnFirstRead_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("recovery phrase") << mnemonic << phrase;
        // Each hash takes 69 characters with its quotes and comma, so the text is 150 * 69 + 12 =
        // 10362 characters, far over the 2560 bytes the current backend takes in one entry; it can
        // only move in parts.
        QTest::newRow("10 KB of payment hashes")
            << QStringLiteral("paymentHashes") << paymentHashesJson(150);
    }
    void movesAnEarlierValueOnFirstRead() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Installation installation;
        installation.legacy->put(key, value);

        QCOMPARE(installation.read(key), std::optional<QString>(value));
        QCOMPARE(installation.readCurrent(key), std::optional<QString>(value));
        // The earlier entry must be gone, so the read that follows can only be answered by the
        // current store.
        QVERIFY(installation.legacy->entries().isEmpty());
        QCOMPARE(installation.read(key), std::optional<QString>(value));
    }

    void absentEverywhereReadsAsNothing() {
        Installation installation;
        QCOMPARE(installation.read(mnemonic), std::nullopt);
    }

    void theCurrentValueWins() {
        Installation installation;
        installation.legacy->put(mnemonic, QStringLiteral("older phrase"));
        runTask(installation.store().write(mnemonic, phrase));
        QCOMPARE(installation.read(mnemonic), std::optional<QString>(phrase));
    }

    // Whichever operation of the move fails, the value is still there to read, and removing it
    // removes it everywhere.
    void neverLosesAValueWhenMovingFails_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("failInLegacy");
        const QString hashes = QStringLiteral("paymentHashes");
        QTest::newRow("phrase, current store fails") << mnemonic << phrase << false;
        QTest::newRow("phrase, earlier store fails") << mnemonic << phrase << true;
        QTest::newRow("10 KB, current store fails") << hashes << paymentHashesJson(150) << false;
        QTest::newRow("10 KB, earlier store fails") << hashes << paymentHashesJson(150) << true;
    }
    void neverLosesAValueWhenMovingFails() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, failInLegacy);
        const auto backendOf = [&](const Installation& installation) {
            return failInLegacy ? installation.legacy : installation.current;
        };
        // A run without failures counts the operations the move makes on the chosen backend; put()
        // is not counted. If it makes n, the loop fails each of 0 to n - 1 in turn, on a fresh
        // installation each time.
        const int operationsOfTheMove = [&] {
            Installation dryRun;
            dryRun.legacy->put(key, value);
            dryRun.read(key);
            return backendOf(dryRun)->operations();
        }();
        for (int failing = 0; failing < operationsOfTheMove; ++failing) {
            const QString context = QStringLiteral("failing operation %1").arg(failing);
            Installation installation;
            installation.legacy->put(key, value);
            // Fails a single operation: the counter passes the chosen number during the first
            // read, so the second read and the remove below run without a scripted failure.
            backendOf(installation)->failOperationAfter(failing);
            try {
                QVERIFY2(installation.read(key) == value, qPrintable(context));
            } catch (const StoreError&) {
                // The earlier store could not be read: a failure, not an absent value.
            }
            QVERIFY2(installation.read(key) == value, qPrintable(context));
            // An interrupted move can leave the value in both stores, and a remove that cleared
            // only one would let the next read find the other copy.
            runTask(installation.store().remove(key));
            QVERIFY2(installation.read(key) == std::nullopt, qPrintable(context));
        }
    }

    // A value that does not come back as it went in stays where it was.
    void keepsTheEarlierValueWhenItReadsBackDifferently() {
        auto legacy = std::make_shared<WindowsRulesBackend>();
        legacy->put(mnemonic, phrase);
        MigratingSecureStore store(std::make_shared<TruncatingStore>(), legacy);
        // The copy reads back as "legal", so the read must answer from the earlier store and leave
        // its entry in place.
        QCOMPARE(runTask(store.read(mnemonic)), std::optional<QString>(phrase));
        QCOMPARE(legacy->entries().value(mnemonic), phrase);
    }

    // A remove that fails half-way never brings the earlier value back.
    void failedRemoveLeavesNoOlderValue_data() {
        QTest::addColumn<bool>("failInLegacy");
        QTest::newRow("current store fails") << false;
        QTest::newRow("earlier store fails") << true;
    }
    void failedRemoveLeavesNoOlderValue() {
        QFETCH(bool, failInLegacy);
        Installation installation;
        installation.legacy->put(mnemonic, QStringLiteral("older phrase"));
        // The failure is armed only after this write, since it counts from the operations already
        // made: 0 then means the first one the remove makes on that backend.
        runTask(installation.store().write(mnemonic, phrase));
        (failInLegacy ? installation.legacy : installation.current)->failOperationAfter(0);
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(installation.store().remove(mnemonic)));
        // A remove that cleared the current store first and then failed in the earlier one could
        // leave "older phrase" as the only value, and this read would return it.
        QCOMPARE(installation.read(mnemonic), std::optional<QString>(phrase));
    }

    void removeRemovesBoth() {
        Installation installation;
        installation.legacy->put(mnemonic, QStringLiteral("older phrase"));
        runTask(installation.store().write(mnemonic, phrase));
        runTask(installation.store().remove(mnemonic));
        QCOMPARE(installation.read(mnemonic), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(MigratingSecureStoreTest)
#include "migrating_secure_store_test.moc"
