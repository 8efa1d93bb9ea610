// The local wallet of the nest screen on an in-memory store: generation, restore, load, the
// failure paths, and that no path loses a stored wallet.
#include "app/game/payment_book.h"
#include "nido_harness.h"

#include <QRegularExpression>
#include <QtTest>

using namespace cascalux::nido;
using namespace cascalux::nido::testing;

namespace {

// The order matters: it is the sequence in which a wallet is written and removed, and the tests
// compare it with the store's log entry by entry. The failed-write test also uses a key's position
// here as the number of writes expected before the failure.
const QStringList kWalletKeys{QStringLiteral("mnemonic"), QStringLiteral("privateKey"),
                              QStringLiteral("publicAddress"), QStringLiteral("userId"),
                              QStringLiteral("userIdSignature")};

// A valid 12-word BIP-39 phrase. The address below is the one derived from it, so a restore can be
// checked against a known result instead of against whatever the code produced.
const QString kLegalPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
const QString kLegalAddress = QStringLiteral("0x58a57ed9d8d624cbd12e2c467d34787555bb1b25");

// An empty optional counts as no match, so a missing field fails the check without being
// dereferenced. The match may lie anywhere in the text, which is why the patterns passed in carry
// their own ^ and $.
bool matches(const std::optional<QString>& text, const char* pattern) {
    return text && QRegularExpression(QString::fromLatin1(pattern)).match(*text).hasMatch();
}

} // namespace

// Each test that needs a screen state builds a harness, prepares its store, chain or view before
// calling make(), and then runs the coroutines to completion with QCoro::waitFor. Results are read
// from three places: the state's getters, the store's values and operation log, and the notices
// and dialogs recorded by the view. The log shows writes and removals but not reads, so an empty
// log means the stored record was not touched.
class NidoWalletTest : public QObject {
    Q_OBJECT

private slots:
    // Generates a wallet on an empty store, checks the form of its five fields and the order of
    // the writes, then loads it through a second harness to show that the stored text alone
    // rebuilds the same wallet.
    void generatedWalletIsStoredInKeyOrderAndLoadsBack() {
        NidoHarness h;
        h.chain->balance = 0;
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QVERIFY(!state.hasWallet());

        QCoro::waitFor(state.generateWallet());
        QVERIFY(state.hasWallet());
        // Eleven words followed by a space, then a last one without it: exactly 12 lower-case
        // words.
        QVERIFY(matches(state.mnemonic(), "^([a-z]+ ){11}[a-z]+$"));
        QVERIFY(matches(state.privateKey(), "^0x[0-9a-f]{64}$"));
        QVERIFY(matches(state.publicAddress(), "^0x[0-9a-f]{40}$"));
        QVERIFY(matches(state.userId(), "^[0-9a-f]{12}mitvfg1s$"));
        // 65 bytes in hex: 64 for the two halves of the signature (128 digits) and a last recovery
        // byte, which must be 1b or 1c, that is 27 or 28.
        QVERIFY(matches(state.userIdSignature(), "^0x[0-9a-f]{128}(1b|1c)$"));
        QStringList writes;
        for (const QString& key : kWalletKeys) {
            writes.append(QStringLiteral("write ") + key);
        }
        // Comparing the whole list also proves that the load before it wrote nothing and that no
        // key was written twice.
        QCOMPARE(h.store->operations(), writes);
        QCOMPARE(h.view.notices.size(), 0);

        NidoHarness again;
        // Both references must be switched: the dependencies hold their own pointer to the store,
        // so replacing the harness's member alone would leave the new state on an empty one.
        again.store = h.store;
        again.dependencies.secureStore = h.store;
        auto& reopened = again.make();
        QCoro::waitFor(reopened.loadWalletData());
        QVERIFY(reopened.hasWallet());
        QCOMPARE(reopened.mnemonic(), state.mnemonic());
        QCOMPARE(reopened.privateKey(), state.privateKey());
        QCOMPARE(reopened.publicAddress(), state.publicAddress());
        QCOMPARE(reopened.userId(), state.userId());
        QCOMPARE(reopened.userIdSignature(), state.userIdSignature());
    }

    // The refusal has to rest on what the store holds, not on what the screen shows: here the load
    // fails, hasWallet() is false, and generating would still destroy the stored words.
    void generateNeverReplacesAStoredWallet() {
        NidoHarness h;
        h.store->values()[QStringLiteral("mnemonic")] = QStringLiteral("kept words");
        // Even when the load failed and the screen shows no wallet.
        h.store->failReadOf(QStringLiteral("privateKey"));
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QVERIFY(!state.hasWallet());

        // The mnemonic can still be read, since the failure is set for privateKey alone, and its
        // presence is enough to refuse before the first write.
        QCoro::waitFor(state.generateWallet());
        QVERIFY(h.store->operations().isEmpty());
        QCOMPARE(h.store->values().value(QStringLiteral("mnemonic")), QStringLiteral("kept words"));
        QVERIFY(!state.hasWallet());
        QCOMPARE(h.view.notices.size(), 1);
        QVERIFY(h.view.notices.first().text.contains(QStringLiteral("no se generó otra")));
    }

    // Follows a restore from start to end: the phrase comes from the view's prompt, the wallet is
    // derived and stored, the balance is read and the search is offered and accepted.
    void restoredWalletIsShownAndTheSearchOffered() {
        NidoHarness h;
        h.chain->balance = 0;
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        // The client is prepared before the restore because the balance expected afterwards, 0.0,
        // comes from the chain; without a reading the optional would be empty rather than zero.
        QCoro::waitFor(state.initializeRpcAndClient());
        QVERIFY(state.ofreceRestaurar());
        // These are the prepared answers of the fake view: the phrase typed at the prompt and a
        // yes to the search offered afterwards.
        h.view.fraseIngresada = kLegalPhrase;
        h.view.buscarTrasRestaurar = true;

        QCoro::waitFor(state.restaurarBilletera());
        QVERIFY(state.hasWallet());
        QVERIFY(!state.ofreceRestaurar());
        QCOMPARE(state.mnemonic(), std::optional<QString>(kLegalPhrase));
        QCOMPARE(state.publicAddress(), std::optional<QString>(kLegalAddress));
        QCOMPARE(h.store->values().value(QStringLiteral("publicAddress")), kLegalAddress);
        QCOMPARE(state.balanceBnb(), std::optional<double>(0.0));
        // The order is part of the check: the search is offered after the phrase was asked for,
        // and starts after the offer was accepted.
        QCOMPARE(h.view.shown, (QStringList{"restaurar", "ofrecer busqueda", "busqueda"}));
        QVERIFY(h.view.notices.isEmpty());
    }

    // The third row has the wallet marker in the preferences but no phrase in the store. That
    // combination means a wallet exists that cannot be read now, so it must not be treated as a
    // fresh installation.
    void restoreIsOfferedOnlyWithoutAWallet_data() {
        QTest::addColumn<bool>("phraseStored");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("offered");
        QTest::newRow("fresh installation") << false << false << true;
        QTest::newRow("wallet stored") << true << false << false;
        QTest::newRow("store locked over a wallet") << false << true << false;
    }

    void restoreIsOfferedOnlyWithoutAWallet() {
        QFETCH(bool, phraseStored);
        QFETCH(bool, marked);
        QFETCH(bool, offered);
        NidoHarness h;
        if (phraseStored) {
            h.storeWallet();
        }
        if (marked) {
            h.preferences->setStringList(cascalux::game::WalletRecord::kWalletMarkerKey,
                                         {kLegalAddress});
        }
        auto& state = h.make();
        QVERIFY(!state.ofreceRestaurar()); // not while loading
        QCoro::waitFor(state.loadWalletData());
        QCOMPARE(state.ofreceRestaurar(), offered);
        const auto before = h.store->values();
        h.view.fraseIngresada = kLegalPhrase;

        // Called even when the restore is not offered, to show that the method itself refuses and
        // does not depend on the button being hidden.
        QCoro::waitFor(state.restaurarBilletera());
        QCOMPARE(h.view.shown.contains(QStringLiteral("restaurar")), offered);
        // A wallet is expected if it was loaded or has just been restored. The locked row gives
        // false || false: no wallet is shown, although the marker says there is one.
        QCOMPARE(state.hasWallet(), phraseStored || offered);
        if (!offered) {
            QCOMPARE(h.store->values(), before);
        }
    }

    // The screen offered the restore (the load failed), but the store holds a wallet or turns
    // out locked: the record refuses and nothing is offered after it.
    void restoreRefusedByTheRecordChangesNothing_data() {
        QTest::addColumn<bool>("phraseStored");
        QTest::addColumn<QString>("notice");
        QTest::newRow("wallet stored") << true << cascalux::game::kWalletAlreadyStoredNotice;
        QTest::newRow("store locked") << false << cascalux::game::kStoreLockedNotice;
    }

    // Tests the second barrier, behind the offer: the prompt is shown and a valid phrase entered,
    // yet the wallet record still refuses to write.
    void restoreRefusedByTheRecordChangesNothing() {
        QFETCH(bool, phraseStored);
        QFETCH(QString, notice);
        NidoHarness h;
        // Failing this read makes the load end without a wallet even when one is stored, which is
        // how the screen comes to offer the restore.
        h.store->failReadOf(QStringLiteral("paymentHashes"));
        if (phraseStored) {
            h.storeWallet();
        }
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QVERIFY(state.ofreceRestaurar());
        // The marker is set after the load on purpose. Had it been there before, the restore would
        // not have been offered and the record's own refusal would not be reached.
        if (!phraseStored) {
            h.preferences->setStringList(cascalux::game::WalletRecord::kWalletMarkerKey,
                                         {kLegalAddress});
        }
        const auto before = h.store->values();
        h.view.fraseIngresada = kLegalPhrase;
        h.view.buscarTrasRestaurar = true;

        QCoro::waitFor(state.restaurarBilletera());
        QVERIFY(!state.hasWallet());
        QCOMPARE(h.store->values(), before);
        QVERIFY(h.store->operations().isEmpty());
        QCOMPARE(h.view.noticeTexts(), QStringList{notice});
        QCOMPARE(h.view.shown, QStringList{"restaurar"});
        // Once the store is known to be locked, the restore is no longer offered.
        QCOMPARE(state.ofreceRestaurar(), phraseStored);
    }

    // The mnemonic comes before privateKey in the write order, so the failure strikes in the
    // middle of storing. The screen must then show no wallet, not a half-filled one.
    void failedRestoreWriteTellsWhyWithoutTheWords() {
        NidoHarness h;
        h.store->failWriteOf(QStringLiteral("privateKey"));
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        h.view.fraseIngresada = kLegalPhrase;
        h.view.buscarTrasRestaurar = true;

        QCoro::waitFor(state.restaurarBilletera());
        QVERIFY(!state.hasWallet());
        QVERIFY(!state.mnemonic() && !state.publicAddress());
        QCOMPARE(h.view.notices.size(), 1);
        const QString notice = h.view.notices.first().text;
        QVERIFY2(notice.startsWith(QStringLiteral("Error al restaurar billetera: ")),
                 qPrintable(notice));
        // Checks the words one at a time, as a notice quoting part of the phrase would leak it
        // just as well.
        for (const QString& word : kLegalPhrase.split(QLatin1Char(' '))) {
            QVERIFY(!notice.contains(word));
        }
        // The view would have accepted the search, so its absence shows that a failed restore ends
        // before making the offer.
        QCOMPARE(h.view.shown, QStringList{"restaurar"});
    }

    // One row per key, so the failure is tried at every position of the write sequence, from
    // nothing written to all but the last.
    void failedWriteClearsTheFieldsAndTellsWhy_data() {
        QTest::addColumn<QString>("failingKey");
        for (const QString& key : kWalletKeys) {
            QTest::newRow(qPrintable(key)) << key;
        }
    }

    void failedWriteClearsTheFieldsAndTellsWhy() {
        QFETCH(QString, failingKey);
        NidoHarness h;
        h.store->failWriteOf(failingKey);
        auto& state = h.make();
        QCoro::waitFor(state.generateWallet());

        QVERIFY(!state.hasWallet());
        QVERIFY(!state.mnemonic() && !state.privateKey() && !state.publicAddress());
        QVERIFY(!state.userId() && !state.userIdSignature());
        QCOMPARE(h.view.notices.size(), 1);
        const QString notice = h.view.notices.first().text;
        QVERIFY2(notice.startsWith(QStringLiteral("Error al generar billetera: ")),
                 qPrintable(notice));
        QVERIFY(notice.contains(failingKey));
        QCOMPARE(h.view.notices.first().duration, std::chrono::milliseconds(4000));
        // The keys written before the failure stay; no secret leaks into the notice.
        const qsizetype written = kWalletKeys.indexOf(failingKey);
        // The failed write itself is not logged. With publicAddress failing, its index is 2 and
        // the log holds two entries, for mnemonic and privateKey.
        QCOMPARE(h.store->operations().size(), written);
        for (const QString& value : h.store->values()) {
            QVERIFY(!notice.contains(value));
        }
    }

    // The key 0x12 is one byte, where a private key needs 32. Signing must throw with a message
    // that names the step, and QFAIL is reached if it does not.
    void signingFailureNamesItsCause() {
        try {
            cascalux::game::WalletRecord::signUserId(QStringLiteral("id"), QStringLiteral("0x12"));
            QFAIL("a malformed key was accepted");
        } catch (const std::exception& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Error al firmar el ID de usuario: ")));
        }
    }

    // Stored text is a JSON object from nest number to a list of hashes. One malformed name, value
    // or element makes the whole text unreadable, not just that entry, so the expected result of
    // those rows is empty.
    void paymentHashesForms_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<NidoScreenState::PaymentHashes>("expected");
        using H = NidoScreenState::PaymentHashes;
        QTest::newRow("empty object") << "{}" << true << H{};
        // A nest with an empty list keeps its entry; it is not the same as the nest being absent.
        QTest::newRow("nest 2 empty") << "{\"2\":[]}" << true << H{{2, {}}};
        QTest::newRow("two nests") << "{\"1\":[\"0xa\",\"0xb\"],\"3\":[\"0xc\"]}" << true
                                   << H{{1, {"0xa", "0xb"}}, {3, {"0xc"}}};
        QTest::newRow("array") << "[\"0xa\"]" << false << H{};
        QTest::newRow("name not decimal") << "{\"uno\":[]}" << false << H{};
        QTest::newRow("value not array") << "{\"1\":\"0xa\"}" << false << H{};
        QTest::newRow("element not text") << "{\"1\":[1]}" << false << H{};
        QTest::newRow("not json") << "{\"1\":[" << false << H{};
    }

    // Unreadable hashes must not cost the player the wallet: the load succeeds with no hashes,
    // leaves the original text where it was and copies it to a second key without a notice.
    void paymentHashesForms() {
        QFETCH(QString, stored);
        QFETCH(bool, readable);
        QFETCH(NidoScreenState::PaymentHashes, expected);
        NidoHarness h;
        h.storeWallet();
        h.store->values()[QStringLiteral("paymentHashes")] = stored;
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());

        QVERIFY(state.hasWallet());
        QVERIFY(!state.isLoading());
        QCOMPARE(state.paymentHashes(), expected);
        QCOMPARE(h.store->values().value(QStringLiteral("paymentHashes")), stored);
        const auto aside =
            h.store->values().value(cascalux::game::PaymentBook::kUnreadableHashesKey);
        // For readable text the second key does not exist, and value() then gives an empty string.
        QCOMPARE(aside, readable ? QString() : stored);
        QVERIFY(h.view.notices.isEmpty());

        // A second opening keeps the text aside once, not twice.
        QCoro::waitFor(h.make().loadWalletData());
        QCOMPARE(h.store->values().value(cascalux::game::PaymentBook::kUnreadableHashesKey), aside);
    }

    // The mnemonic alone decides whether there is a wallet; the other fields may be missing.
    // Without an address there is nothing to ask the chain about, so no balance is read.
    void aRecordWithOnlyTheMnemonicIsAWallet() {
        NidoHarness h;
        h.store->values()[QStringLiteral("mnemonic")] = QStringLiteral("only words");
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QVERIFY(state.hasWallet());
        QVERIFY(!state.privateKey() && !state.publicAddress());
        QVERIFY(h.chain->balanceReads.isEmpty());
    }

    void failedLoadEndsWithoutWalletAndTouchesNothing_data() {
        QTest::addColumn<QString>("failingRead");
        QTest::addColumn<bool>("abiMissing");
        QTest::newRow("privateKey read") << "privateKey" << false;
        QTest::newRow("paymentHashes read") << "paymentHashes" << false;
        QTest::newRow("ABI asset") << "" << true;
    }

    // Loading is all or nothing. In the ABI row the wallet and its hashes are readable, yet
    // neither is shown, and in no row is the store altered or a notice given.
    void failedLoadEndsWithoutWalletAndTouchesNothing() {
        QFETCH(QString, failingRead);
        QFETCH(bool, abiMissing);
        NidoHarness h;
        h.storeWallet();
        h.store->values()[QStringLiteral("paymentHashes")] = QStringLiteral("{\"1\":[\"0xa\"]}");
        const auto before = h.store->values();
        if (!failingRead.isEmpty()) {
            h.store->failReadOf(failingRead);
        }
        h.abiMissing = abiMissing;
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());

        QVERIFY(!state.hasWallet());
        QVERIFY(!state.isLoading());
        QVERIFY(state.paymentHashes().isEmpty());
        QVERIFY(h.view.notices.isEmpty());
        QCOMPARE(h.store->values(), before);
        QVERIFY(h.store->operations().isEmpty());
    }

    // The state counts as loading from its construction, before the load is even called, so the
    // screen cannot take an unread store for an empty one.
    void freshInstallation() {
        NidoHarness h;
        auto& state = h.make();
        QVERIFY(state.isLoading());
        QCoro::waitFor(state.loadWalletData());
        QVERIFY(!state.hasWallet());
        QVERIFY(!state.isLoading());
        QVERIFY(state.paymentHashes().isEmpty());
        QVERIFY(state.abiJson().has_value());
    }

    // Clearing covers the five wallet keys, then the payment hashes and their set-aside copy. The
    // selected RPC address is a setting, not part of the wallet, and has to survive.
    void clearCorruptedDataRemovesTheRecordInOrder() {
        NidoHarness h;
        h.storeWallet();
        h.store->values()[QStringLiteral("selectedRpcUrl")] = QStringLiteral("https://x");
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QCoro::waitFor(state.clearCorruptedData());
        QStringList expected;
        for (const QString& key : kWalletKeys) {
            expected.append(QStringLiteral("remove ") + key);
        }
        expected << QStringLiteral("remove paymentHashes")
                 << QStringLiteral("remove ") + cascalux::game::PaymentBook::kUnreadableHashesKey;
        QCOMPARE(h.store->operations(), expected);
        QCOMPARE(h.store->values().keys(), QStringList{QStringLiteral("selectedRpcUrl")});
        QVERIFY(!state.hasWallet());
    }
};

// No widgets are created here, as the view is a fake, so a core application with its event loop is
// enough.
QTEST_GUILESS_MAIN(NidoWalletTest)
#include "nido_wallet_test.moc"
