#include "platform/crypto/crypto_error.h"
#include "platform/crypto/secure_random.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace cascalux::crypto;

class SecureRandomTest : public QObject {
    Q_OBJECT

private slots:
    void givesTheRequestedNumberOfBytes_data() {
        QTest::addColumn<int>("count");
        for (const int count : {0, 1, 3, 16, 32, 33}) {
            QTest::addRow("%d", count) << count;
        }
    }
    void givesTheRequestedNumberOfBytes() {
        QFETCH(int, count);
        QCOMPARE(secureRandomBytes(count).size(), count);
    }

    void drawsDiffer() {
        QSet<QByteArray> draws;
        for (int i = 0; i < 100; ++i) {
            draws.insert(secureRandomBytes(16));
        }
        QCOMPARE(draws.size(), 100);
    }

    // Every byte value shows up in a large draw; a generator stuck on few values does not.
    void coversAllByteValues() {
        const QByteArray bytes = secureRandomBytes(64 * 1024);
        QSet<char> values(bytes.begin(), bytes.end());
        QCOMPARE(values.size(), 256);
    }

    void rejectsNegativeCounts() { QVERIFY_THROWS_EXCEPTION(CryptoError, secureRandomBytes(-1)); }

    void uuidsAreLowerCaseVersion4() {
        static const QRegularExpression format(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> uuids;
        for (int i = 0; i < 100; ++i) {
            const QString uuid = randomUuidV4();
            QVERIFY2(format.match(uuid).hasMatch(), qPrintable(uuid));
            uuids.insert(uuid);
        }
        QCOMPARE(uuids.size(), 100);
    }
};

QTEST_GUILESS_MAIN(SecureRandomTest)
#include "secure_random_test.moc"
