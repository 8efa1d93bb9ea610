// The secure store against the real Secret Service (gnome-keyring in a D-Bus session).
#include "platform/store/keychain_secret_backend.h"
#include "platform/store/keychain_secure_store.h"
#include "run_task.h"
#include "store_test_values.h"

#include <QCoro/QCoroTask>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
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

// The Secret Service items whose attributes are exactly these, as any keyring tool sees them.
int secretServiceItemsWith(const QMap<QString, QString>& attributes) {
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(attributes);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        qWarning() << "SearchItems failed:" << reply.errorMessage();
        return -1;
    }
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    return static_cast<int>(unlocked.size() + locked.size());
}

} // namespace

class KeychainSecureStoreTest : public QObject {
    Q_OBJECT

    KeychainSecureStore store_{testSpace};

private slots:
    void initTestCase() { qDBusRegisterMetaType<QMap<QString, QString>>(); }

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

    // On the Secret Service the entry is found by its full name and no service, the same
    // name it has in the Windows credential store.
    void entriesAreNamedByTheirFullNameAlone() {
        const QString key = freshKey();
        runTask(store_.write(key, QStringLiteral("named")));
        QCOMPARE(secretServiceItemsWith({{QStringLiteral("user"), testSpace + u'/' + key},
                                         {QStringLiteral("server"), QString()}}),
                 1);
        QCOMPARE(secretServiceItemsWith(
                     {{QStringLiteral("user"), key}, {QStringLiteral("server"), testSpace}}),
                 0);
        runTask(store_.remove(key));
    }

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
};

QTEST_GUILESS_MAIN(KeychainSecureStoreTest)
#include "keychain_secure_store_test.moc"
