/*
 * Checks checksumAddress() against known addresses and against texts it must refuse. The input's
 * letter case does not matter, but the prefix, the length and the digits must be exact.
 */
#include "platform/crypto/address.h"
#include "platform/crypto/crypto_error.h"

#include <QtTest>

using cascalux::crypto::checksumAddress;

class AddressTest : public QObject {
    Q_OBJECT

private slots:
    // The examples of EIP-55, each given in lower case, upper case and its own case.
    void checksumCaseOfEip55Examples_data() {
        QTest::addColumn<QString>("expected");
        // The first two addresses have only capital letters in their checksum form, the next two
        // only small ones, and the rest are mixed.
        for (const char* address : {"0x52908400098527886E0F7030069857D2E4169EE7",
                                    "0x8617E340B3D01FA5F11F306F4090FD50E238070D",
                                    "0xde709f2102306220921060314715629080e2fb77",
                                    "0x27b1fdb04752bbc536007a920d24acb045561c26",
                                    "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed",
                                    "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359",
                                    "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB",
                                    "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb"}) {
            QTest::newRow(address) << QString::fromLatin1(address);
        }
    }

    void checksumCaseOfEip55Examples() {
        QFETCH(QString, expected);
        QCOMPARE(checksumAddress(expected), expected);
        QCOMPARE(checksumAddress(expected.toLower()), expected);
        // Only the digits are put in upper case, because a prefix of "0X" is refused, as the test
        // below shows.
        QCOMPARE(checksumAddress(QStringLiteral("0x") + expected.mid(2).toUpper()), expected);
    }

    void otherTextsAreRefused() {
        // Among these are 39 and 41 digits, one short and one over. The trailing line break is
        // there because a regular expression ending in $ can let it through.
        for (const QString& text :
             {QStringLiteral(""), QStringLiteral("0x"),
              QStringLiteral("5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"),
              QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAe"),
              QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed0"),
              QStringLiteral("0X5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"),
              QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeg"),
              QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed\n")}) {
            QVERIFY_THROWS_EXCEPTION(cascalux::crypto::CryptoError, checksumAddress(text));
        }
    }
};

QTEST_GUILESS_MAIN(AddressTest)
#include "address_test.moc"
