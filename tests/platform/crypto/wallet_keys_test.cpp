/*
 * Checks the two ways to a wallet: from a recovery phrase and from raw entropy. Both fill a
 * WalletKeys with the phrase, the private key and the address, and the entropy way must agree with
 * feeding its own phrase back in; otherwise a wallet restored from its written-down words would
 * open another account.
 */
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/private_key.h"
#include "platform/crypto/wallet_keys.h"

#include <QTest>

using namespace cascalux::crypto;

class WalletKeysTest : public QObject {
    Q_OBJECT

private slots:
    // Widely published accounts at m/44'/60'/0'/0/0: anvil's and Hardhat's first account, and
    // the first account of the all-zero entropy.
    void derivesTheWellKnownAccounts_data() {
        QTest::addColumn<QString>("mnemonic");
        QTest::addColumn<QString>("privateKey");
        QTest::addColumn<QString>("address");
        QTest::newRow("test ... junk")
            << "test test test test test test test test test test test junk"
            << "0xac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80"
            << "0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266";
        QTest::newRow("abandon ... about")
            << "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
               "abandon about"
            << "0x1ab42cc412b618bdea3a599e3c9bae199ebf030895b039e9db1e30dafb12b727"
            << "0x9858effd232b4033e47d90003d41ec34ecaeda94";
    }
    void derivesTheWellKnownAccounts() {
        QFETCH(QString, mnemonic);
        QFETCH(QString, privateKey);
        QFETCH(QString, address);
        const WalletKeys keys = walletKeysFromMnemonic(mnemonic);
        QCOMPARE(keys.mnemonic, mnemonic);
        QCOMPARE(keys.privateKey, privateKey);
        QCOMPARE(keys.publicAddress, address);
    }

    void entropyGivesTwelveWordsAndTheSameKeysAsItsMnemonic() {
        // 16 bytes are 128 bits; with 4 checksum bits that makes 132, or twelve words of 11 bits
        // each.
        const WalletKeys fromEntropy = walletKeysFromEntropy(QByteArray(16, '\0'));
        QCOMPARE(fromEntropy.mnemonic.split(QLatin1Char(' ')).size(), 12);
        QCOMPARE(fromEntropy.publicAddress, "0x9858effd232b4033e47d90003d41ec34ecaeda94");

        const QByteArray entropy = QByteArray::fromHex("9e885d952ad362caeb4efe34a8e91bd2");
        const WalletKeys keys = walletKeysFromEntropy(entropy);
        QCOMPARE(keys.mnemonic,
                 "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic");
        // Restores from the generated phrase alone, as a user would from a backup.
        const WalletKeys again = walletKeysFromMnemonic(keys.mnemonic);
        QCOMPARE(again.privateKey, keys.privateKey);
        QCOMPARE(again.publicAddress, keys.publicAddress);
        // "0x" plus 64 digits for the 32-byte key, and "0x" plus 40 for the 20-byte address.
        QCOMPARE(keys.privateKey.size(), 66);
        QCOMPARE(keys.publicAddress.size(), 42);
        QCOMPARE(keys.privateKey, keys.privateKey.toLower());
        QCOMPARE(PrivateKey::fromHex(keys.privateKey).address(), keys.publicAddress);
    }

    void rejectsInvalidInput() {
        // Twelve words, each from the word list as the accepted "junk" phrase shows, so only the
        // checksum can give this one away.
        QVERIFY_THROWS_EXCEPTION(CryptoError,
                                 walletKeysFromMnemonic(u"test test test test test test test test "
                                                        u"test test test test"));
        // 15 bytes are 120 bits, below the 128-bit minimum and not a multiple of 32.
        QVERIFY_THROWS_EXCEPTION(CryptoError, walletKeysFromEntropy(QByteArray(15, '\0')));
    }
};

QTEST_GUILESS_MAIN(WalletKeysTest)
#include "wallet_keys_test.moc"
