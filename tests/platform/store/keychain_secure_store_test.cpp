// The secure store against the real Secret Service (gnome-keyring in a D-Bus session).
#include "platform/store/keychain_secure_store.h"

#include <QCoro/QCoroTask>
#include <QUuid>
#include <QtTest>

using cascalux::store::KeychainSecureStore;

class KeychainSecureStoreTest : public QObject {
    Q_OBJECT

    // A service of its own, so that running the test never touches a real wallet.
    KeychainSecureStore store_{QStringLiteral("Cascalux test")};

    static QString freshKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

private slots:
    void absentKeyReadsAsNothing() {
        QCOMPARE(QCoro::waitFor(store_.read(freshKey())), std::nullopt);
    }

    void roundTripReplaceAndRemove_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("ascii") << QStringLiteral("abandon ability able");
        QTest::newRow("empty") << QString();
        QTest::newRow("non-ascii") << QStringLiteral("ñandú ⚠️ 🥚");
        // Payment-hash lists grow: values well beyond 10 KB must survive.
        QTest::newRow("24 KB") << QString(24 * 1024, QLatin1Char('h'));
        QString json = QStringLiteral("{\"1\":[");
        for (int i = 0; i < 200; ++i) {
            json += QStringLiteral("\"0x%1\",").arg(i, 64, 16, QLatin1Char('0'));
        }
        json += QStringLiteral("\"0x\"]}");
        QTest::newRow("13 KB hash list") << json;
    }

    void roundTripReplaceAndRemove() {
        QFETCH(QString, value);
        const QString key = freshKey();
        QCoro::waitFor(store_.write(key, QStringLiteral("first")));
        QCoro::waitFor(store_.write(key, value));
        QCOMPARE(QCoro::waitFor(store_.read(key)), std::optional<QString>(value));

        QCoro::waitFor(store_.remove(key));
        QCOMPARE(QCoro::waitFor(store_.read(key)), std::nullopt);
        // Removing what is not there is not a failure.
        QCoro::waitFor(store_.remove(key));
    }

    void valuesSurviveANewStoreObject() {
        const QString key = freshKey();
        QCoro::waitFor(store_.write(key, QStringLiteral("kept")));
        KeychainSecureStore other(QStringLiteral("Cascalux test"));
        QCOMPARE(QCoro::waitFor(other.read(key)), std::optional<QString>(QStringLiteral("kept")));
        KeychainSecureStore otherService(QStringLiteral("Cascalux other test"));
        QCOMPARE(QCoro::waitFor(otherService.read(key)), std::nullopt);
        QCoro::waitFor(store_.remove(key));
    }
};

QTEST_GUILESS_MAIN(KeychainSecureStoreTest)
#include "keychain_secure_store_test.moc"
