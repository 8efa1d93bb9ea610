// The wallet record through the real secure store (gnome-keyring): what one record writes,
// a record made later over a new store object finds whole.
#include "app/game/wallet_record.h"
#include "platform/crypto/wallet_keys.h"
#include "platform/store/keychain_secure_store.h"
#include "platform/store/memory_preferences.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::game;

class WalletRecordKeyringTest : public QObject {
    Q_OBJECT

    std::shared_ptr<store::MemoryPreferences> preferences_ =
        std::make_shared<store::MemoryPreferences>();

    // A new store object each time, on a service of its own so that the test never touches a
    // player's wallet.
    WalletRecord record() const {
        // The service name has to match the one that the tests below open directly, or they would
        // write where record() does not look. The preferences are shared between the records, so
        // the marker carries over although the store object does not.
        return WalletRecord(
            std::make_shared<store::KeychainSecureStore>(QStringLiteral("Cascalux record test")),
            preferences_, [] { return qint64(1765000000000); });
    }

private slots:
    // A wallet left over from an interrupted run would make generate() refuse, so the record is
    // cleared before each test as well as after it.
    void init() { QCoro::waitFor(record().clear()); }
    void cleanup() { QCoro::waitFor(record().clear()); }

    void generatedWalletLoadsBackWhole() {
        const auto generated = QCoro::waitFor(record().generate());
        QCOMPARE(generated.outcome, WalletRecord::NewWalletOutcome::Generated);

        const auto loaded = QCoro::waitFor(record().load());
        QVERIFY(loaded.texts == generated.texts);
        QVERIFY(!loaded.completed);
        // AlreadyStored shows that the phrase itself was read back; the marker without a phrase
        // would give StoreLocked.
        QCOMPARE(QCoro::waitFor(record().generate()).outcome,
                 WalletRecord::NewWalletOutcome::AlreadyStored);
        QCOMPARE(QCoro::waitFor(record().readPrivateKey()), *generated.texts.privateKey);
    }

    void recordWithOnlyThePhraseIsCompleted() {
        const auto keys = crypto::walletKeysFromEntropy(QByteArray(16, '\x5a'));
        const auto secureStore =
            std::make_shared<store::KeychainSecureStore>(QStringLiteral("Cascalux record test"));
        QCoro::waitFor(secureStore->write(QStringLiteral("mnemonic"), keys.mnemonic));

        // The first load derives and writes what is missing and says so; the second, on another
        // store object, finds the record whole.
        QVERIFY(QCoro::waitFor(record().load()).completed);
        const auto loaded = QCoro::waitFor(record().load());
        QVERIFY(!loaded.completed);
        QCOMPARE(loaded.texts.mnemonic, keys.mnemonic);
        QCOMPARE(loaded.texts.privateKey, keys.privateKey);
        QCOMPARE(loaded.texts.publicAddress, keys.publicAddress);
        // Twelve hexadecimal digits and eight base-36 digits of the clock make 20.
        QCOMPARE(loaded.texts.userId->size(), 20);
        // "0x" and two digits for each of the 65 signature bytes make 132.
        QCOMPARE(loaded.texts.userIdSignature->size(), 132);
    }

    void largePaymentHashListsRoundTrip() {
        QCoro::waitFor(record().generate());
        PaymentHashes hashes;
        for (int i = 0; i < 180; ++i) {
            // i % 3 spreads the hashes over nests 1 to 3, sixty each. At 66 characters a hash, 180
            // of them take at least 11880, above the 10240 checked below.
            hashes[1 + i % 3].append(QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('0')));
        }
        QVERIFY(encodePaymentHashes(hashes).size() > 10 * 1024);
        store::KeychainSecureStore store(QStringLiteral("Cascalux record test"));
        QCoro::waitFor(store.write(QStringLiteral("paymentHashes"), encodePaymentHashes(hashes)));
        QCOMPARE(QCoro::waitFor(record().load()).paymentHashes, hashes);
    }
};

QTEST_GUILESS_MAIN(WalletRecordKeyringTest)
#include "wallet_record_keyring_test.moc"
