// The secure store against the platform's real one: the Secret Service (gnome-keyring in a D-Bus
// session) on Linux, the credential manager on Windows.
#include "platform/store/keychain_secret_backend.h"
#include "platform/store/keychain_secure_store.h"
#include "run_task.h"
#include "store_test_values.h"
#include "stored_entries.h"

#include <QCoro/QCoroTask>
#include <QUuid>
#include <QtTest>

using namespace cascalux::store;
using namespace cascalux::store::testing;

namespace {

// A space of its own, so that running the test never touches a real wallet.
const QString testSpace = QStringLiteral("Cascalux test");

QString freshKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

class KeychainSecureStoreTest : public QObject {
    Q_OBJECT

    KeychainSecureStore store_{testSpace};

private slots:
    void absentKeyReadsAsNothing() { QCOMPARE(runTask(store_.read(freshKey())), std::nullopt); }

    void roundTripReplaceAndRemove_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("ascii") << QStringLiteral("abandon ability able");
        QTest::newRow("empty") << QString();
        QTest::newRow("non-ascii") << QStringLiteral("ñandú ⚠️ 🥚");
        // Payment-hash lists grow: values well beyond 10 KB must survive.
        QTest::newRow("24 KB") << QString(24 * 1024, QLatin1Char('h'));
        QTest::newRow("13 KB hash list") << paymentHashesJson(200);
        QTest::newRow("12 KB of emoji") << repeated(QStringLiteral("a🥚"), 4 * 1024);
    }

    void roundTripReplaceAndRemove() {
        QFETCH(QString, value);
        const QString key = freshKey();
        runTask(store_.write(key, QStringLiteral("first")));
        runTask(store_.write(key, value));
        QCOMPARE(runTask(store_.read(key)), std::optional<QString>(value));

        runTask(store_.remove(key));
        QCOMPARE(runTask(store_.read(key)), std::nullopt);
        // Removing what is not there is not a failure.
        runTask(store_.remove(key));
    }

    void growingAndShrinkingValuesStayWhole() {
        const QString key = freshKey();
        for (const int hashes : {300, 150, 40, 0, 160}) {
            const QString value = paymentHashesJson(hashes);
            runTask(store_.write(key, value));
            QCOMPARE(runTask(KeychainSecureStore(testSpace).read(key)),
                     std::optional<QString>(value));
        }
        runTask(store_.remove(key));
        QCOMPARE(runTask(store_.read(key)), std::nullopt);
    }

    void valuesSurviveANewStoreObject() {
        const QString key = freshKey();
        runTask(store_.write(key, QStringLiteral("kept")));
        KeychainSecureStore other(testSpace);
        QCOMPARE(runTask(other.read(key)), std::optional<QString>(QStringLiteral("kept")));
        KeychainSecureStore otherSpace(QStringLiteral("Cascalux other test"));
        QCOMPARE(runTask(otherSpace.read(key)), std::nullopt);
        runTask(store_.remove(key));
    }

    // The entry is found by its full name and no service, the same name on every platform.
    void entriesAreNamedByTheirFullNameAlone() {
        const QString key = freshKey();
        runTask(store_.write(key, QStringLiteral("named")));
        QCOMPARE(storedEntriesNamed(testSpace + u'/' + key, QString()), 1);
        QCOMPARE(storedEntriesNamed(key, testSpace), 0);
        runTask(store_.remove(key));
        QCOMPARE(storedEntriesNamed(testSpace + u'/' + key, QString()), 0);
    }

#if defined(Q_OS_WIN)
    // A credential's blob holds at most 2560 bytes; beyond that QtKeychain would encrypt into
    // attributes, which Wine drops and other versions may not read. Every part must fit a
    // plain blob (the entry itself holds "*<generation>:<parts>:<SHA-256>").
    void largeValuesFitPlainCredentials() {
        const QString key = freshKey();
        const QString name = testSpace + u'/' + key;
        const QString value = repeated(QStringLiteral("a🥚"), 16 * 1024);
        runTask(store_.write(key, value));

        const std::optional<StoredCredential> manifest = credentialNamed(name);
        QVERIFY(manifest);
        const QStringList fields = QString::fromUtf8(manifest->blob).mid(1).split(u':');
        QCOMPARE(fields.size(), 3);
        const int parts = fields.at(1).toInt();
        QVERIFY2(parts > 10, qPrintable(fields.at(1)));
        for (int index = 0; index < parts; ++index) {
            const QString partName = QStringLiteral("%1#%2.%3").arg(name, fields.at(0)).arg(index);
            const std::optional<StoredCredential> part = credentialNamed(partName);
            QVERIFY2(part, qPrintable(partName));
            QVERIFY2(part->blob.size() <= 2560, qPrintable(partName));
            QCOMPARE(part->attributes, 0);
        }
        QCOMPARE(runTask(KeychainSecureStore(testSpace).read(key)), std::optional<QString>(value));

        runTask(store_.remove(key));
        QCOMPARE(storedEntriesNamed(name, QString()), 0);
    }
#else

    // Earlier versions kept each key bare under the service named like the space.
    void movesValuesOfEarlierVersions() {
        const QString key = freshKey();
        const QString phrase = QStringLiteral("legal winner thank year wave sausage worth useful "
                                              "legal winner thank yellow");
        KeychainSecretBackend earlier(testSpace);
        runTask(earlier.write(key, phrase));

        QCOMPARE(runTask(store_.read(key)), std::optional<QString>(phrase));
        QCOMPARE(runTask(earlier.read(key)), std::nullopt);
        QCOMPARE(runTask(KeychainSecureStore(testSpace).read(key)), std::optional<QString>(phrase));
        runTask(store_.remove(key));
    }
#endif
};

QTEST_GUILESS_MAIN(KeychainSecureStoreTest)
#include "keychain_secure_store_test.moc"
