// The wallet record on in-memory stores whose every operation waits a little, as the real
// secure store does: generation and restore checked against the crypto, completion of a
// half-written record, the locked-store marker, the failure paths, the payment-hash codec, and
// operations that outlive their callers or overlap.
#include "app/game/payment_book.h"
#include "app/game/wallet_record.h"
#include "app/screens/nido/slow_secure_store.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "platform/crypto/personal_message.h"
#include "platform/crypto/user_id_signature.h"
#include "platform/crypto/wallet_keys.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/store_error.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::game;
using namespace std::chrono_literals;
using Outcome = WalletRecord::NewWalletOutcome;

// Lets Outcome stand as a test data column, for which addColumn and QFETCH need a metatype.
Q_DECLARE_METATYPE(Outcome)

namespace {

// The order matters: it is the order in which a wallet is written, and tests take the texts
// written before a failure with first() and the texts after the phrase with mid(1).
const QStringList kWalletKeys{QStringLiteral("mnemonic"), QStringLiteral("privateKey"),
                              QStringLiteral("publicAddress"), QStringLiteral("userId"),
                              QStringLiteral("userIdSignature")};
// This key lives in the preferences, not in the secure store. Its list holds the wallet's address
// and so tells, even when the secure store gives nothing, that a wallet was made.
const QString kMarkerKey = QStringLiteral("walletAddress");

// A published BIP-39/BIP-44 vector: the phrase, its key at m/44'/60'/0'/0/0 and the address.
const QString kPhrase = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon "
                                       "abandon abandon abandon abandon about");
const QString kKey =
    QStringLiteral("0x1ab42cc412b618bdea3a599e3c9bae199ebf030895b039e9db1e30dafb12b727");
const QString kAddress = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
// Has the shape of a generated ID, twelve hexadecimal digits and then the clock's eight, so the
// stored wallet looks like one made at kNowMs.
const QString kUserId = QStringLiteral("0123456789abmitvfg1s");
const QString kLegalPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
constexpr qint64 kNowMs = 1765000000000; // in base 36: "mitvfg1s"
// The tail is kNowMs in base 36, so a match also proves that the record took its time from the
// clock it was given.
const QString kNewUserIdPattern = QStringLiteral("^[0-9a-f]{12}mitvfg1s$");

// Builds the lines of the store's log, for example "write mnemonic", so that one comparison checks
// which operations ran and in what order.
QStringList operations(const QString& verb, const QStringList& keys) {
    QStringList result;
    for (const QString& key : keys) {
        result.append(verb + QLatin1Char(' ') + key);
    }
    return result;
}

// An absent text does not match. The search is not anchored by itself, so the patterns carry their
// own ^ and $.
bool matches(const std::optional<QString>& text, const QString& pattern) {
    return text && QRegularExpression(pattern).match(*text).hasMatch();
}

// What is wrong with a wallet's texts, or the empty text: the phrase must derive the key and
// the address, and the signature of the user ID must recover the address.
QString mismatch(const WalletTexts& texts) {
    // Checked first because the code below dereferences all five.
    if (!texts.mnemonic || !texts.privateKey || !texts.publicAddress || !texts.userId ||
        !texts.userIdSignature) {
        return QStringLiteral("a text is missing");
    }
    const crypto::WalletKeys keys = crypto::walletKeysFromMnemonic(*texts.mnemonic);
    // The comparison is exact, letter case included.
    if (keys.privateKey != *texts.privateKey || keys.publicAddress != *texts.publicAddress) {
        return QStringLiteral("the phrase does not derive the key and address");
    }
    // What was signed is the Keccak hash of the ID's UTF-8 bytes, not the ID itself; hashing
    // anything else here would recover some other address.
    const QString signer = crypto::recoverPersonalMessageSigner(
        crypto::keccak256(texts.userId->toUtf8()), crypto::hexToBytes(*texts.userIdSignature));
    if (signer != *texts.publicAddress) {
        return QStringLiteral("the signature recovers ") + signer;
    }
    return {};
}

// Turns an exception into a value, so that the task waited for ends normally. It takes the task by
// value, which keeps it alive in the coroutine frame while it runs. Anything not derived from
// std::exception still escapes.
template <typename T> QCoro::Task<std::optional<QString>> caughtFailure(QCoro::Task<T> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

// The text of the failure the task ends with; nullopt when it succeeds. (QCoro::waitFor itself
// would wait forever for a task that throws.)
template <typename T> std::optional<QString> failureOf(QCoro::Task<T> task) {
    // A QCoro task can be moved but not copied, so the caller gives it up here.
    return QCoro::waitFor(caughtFailure(std::move(task)));
}

// The slow in-memory store, telling the test after each write and removal it carried out.
class WatchedSecureStore : public nido::testing::SlowSecureStore {
public:
    // The parameters are taken by value: they must live in the coroutine frame during the wait,
    // when the caller's own strings may be gone. The hook runs only after the base write has
    // succeeded, because a failure leaves through the co_await.
    QCoro::Task<> write(QString key, QString value) override {
        co_await SlowSecureStore::write(key, value);
        afterChange();
    }
    // As with write(), a removal that throws skips the hook.
    QCoro::Task<> remove(QString key) override {
        co_await SlowSecureStore::remove(key);
        afterChange();
    }

    // Starts as a callable that does nothing, since calling an empty std::function would throw.
    std::function<void()> afterChange = [] {
    };
};

// The two stores hold the state, and record() hands out a new WalletRecord over them at each call,
// so tests can write through one record and read through another.
struct Fixture {
    WalletRecord record() const {
        return WalletRecord(store, preferences, [] { return kNowMs; });
    }

    // A whole record as a generation writes it.
    void storeWallet() {
        // Goes straight to the map behind the store, which leaves the log of operations empty, and
        // sets no marker. A test can then count just what the record itself does.
        auto& v = store->values();
        v[QStringLiteral("mnemonic")] = kPhrase;
        v[QStringLiteral("privateKey")] = kKey;
        v[QStringLiteral("publicAddress")] = kAddress;
        v[QStringLiteral("userId")] = kUserId;
        // The signature is made from the ID and key above, so the five texts agree with each other
        // as mismatch() demands.
        v[QStringLiteral("userIdSignature")] = crypto::signUserId(kUserId, kKey);
    }

    WalletTexts storedTexts() const {
        const auto& v = store->values();
        const auto text = [&v](const char* key) -> std::optional<QString> {
            // An absent key gives nullopt and is thereby kept apart from a key that holds an empty
            // text.
            const auto found = v.constFind(QString::fromLatin1(key));
            return found == v.constEnd() ? std::nullopt : std::optional<QString>(*found);
        };
        // The order must follow the fields of WalletTexts, which is filled by position.
        return {text("mnemonic"), text("privateKey"), text("publicAddress"), text("userId"),
                text("userIdSignature")};
    }

    std::optional<QStringList> marker() const { return preferences->stringList(kMarkerKey); }

    // The same stored values behind a store that no longer fails, as after a restart.
    void reopen() {
        // The new store starts with an empty log and the default hook. The preferences, and a
        // marker in them, stay as they were.
        auto fresh = std::make_shared<WatchedSecureStore>();
        fresh->values() = store->values();
        store = fresh;
    }

    std::shared_ptr<WatchedSecureStore> store = std::make_shared<WatchedSecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
};

// Starts a generation the way a screen does and is closed while it runs.
class ClosingScreen : public QObject {
public:
    explicit ClosingScreen(WalletRecord record)
        : record_(std::make_unique<WalletRecord>(std::move(record))) {}

    // The coroutine belongs to an object that may be destroyed while it waits. Its locals, self
    // among them, live in the coroutine frame and outlast the screen; the members do not.
    QCoro::Task<> generateWallet() {
        QPointer<ClosingScreen> self(this);
        // When the screen closes, record_ goes with it, so generate() has to finish without the
        // WalletRecord it was called on.
        const auto result = co_await record_->generate();
        // QPointer turns null when its object is destroyed. Without this return the assignment
        // below would write into freed memory.
        if (!self) {
            co_return;
        }
        outcome_ = result.outcome;
    }

private:
    // Owned by the screen alone, so closing the screen destroys the record in the middle of the
    // operation.
    std::unique_ptr<WalletRecord> record_;
    std::optional<Outcome> outcome_;
};

} // namespace

// The tests that need stores make their own Fixture, so no wallet passes from one to the next.
// They look at the record's answer, the log of store operations and the marker together: the log
// shows the order of the steps, the stored values and the marker show what is left behind.
class WalletRecordTest : public QObject {
    Q_OBJECT

private slots:
    // ---- Generation ----

    void generationWritesAWalletTheCryptoConfirms() {
        Fixture f;
        const auto result = QCoro::waitFor(f.record().generate());

        QCOMPARE(result.outcome, Outcome::Generated);
        // Five writes and nothing else. The phrase comes first because a record that was cut short
        // can be completed from the phrase alone.
        QCOMPARE(f.store->operations(), operations(QStringLiteral("write"), kWalletKeys));
        QVERIFY(f.storedTexts() == result.texts);
        QVERIFY2(mismatch(result.texts).isEmpty(), qPrintable(mismatch(result.texts)));
        // Eleven words with a space after each and one without make twelve.
        QVERIFY(matches(result.texts.mnemonic, QStringLiteral("^([a-z]+ ){11}[a-z]+$")));
        QVERIFY(matches(result.texts.privateKey, QStringLiteral("^0x[0-9a-f]{64}$")));
        QVERIFY(matches(result.texts.publicAddress, QStringLiteral("^0x[0-9a-f]{40}$")));
        QVERIFY(matches(result.texts.userId, kNewUserIdPattern));
        // 130 digits are 65 bytes; the last is the recovery byte, 1b or 1c, that is 27 or 28.
        QVERIFY(matches(result.texts.userIdSignature, QStringLiteral("^0x[0-9a-f]{128}(1b|1c)$")));
        QCOMPARE(f.marker(), QStringList{*result.texts.publicAddress});

        // The record loads back as it was written, with nothing to complete.
        const auto loaded = QCoro::waitFor(f.record().load());
        QVERIFY(loaded.texts == result.texts);
        QVERIFY(!loaded.completed && !loaded.storeLocked);
        // Still five, so the load wrote nothing to the secure store.
        QCOMPARE(f.store->operations().size(), kWalletKeys.size());

        // Every generation draws new entropy.
        Fixture other;
        // The first fixture would answer AlreadyStored, hence a second one.
        const auto second = QCoro::waitFor(other.record().generate());
        QVERIFY(second.texts.mnemonic != result.texts.mnemonic);
    }

    // Restoring takes generation's path: the same refusals, whatever the phrase.
    void generationAndRestoreRefuseWhenAWalletExists_data() {
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<bool>("phraseStored");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<Outcome>("expected");
        // Three rows for each operation, six in all. The case with neither phrase nor marker is
        // left out because there the operation goes ahead.
        for (const bool restoring : {false, true}) {
            const char* operation = restoring ? "restore: " : "generate: ";
            QTest::addRow("%sphrase stored", operation)
                << restoring << true << false << Outcome::AlreadyStored;
            QTest::addRow("%sphrase stored and marked", operation)
                << restoring << true << true << Outcome::AlreadyStored;
            // A marker without a phrase is read as a store that does not give up its content, so
            // no new wallet may be written over one that could still be there.
            QTest::addRow("%smarked, store gives no phrase", operation)
                << restoring << false << true << Outcome::StoreLocked;
        }
    }

    void generationAndRestoreRefuseWhenAWalletExists() {
        QFETCH(bool, restoring);
        QFETCH(bool, phraseStored);
        QFETCH(bool, marked);
        QFETCH(Outcome, expected);
        Fixture f;
        if (phraseStored) {
            // These two words are no valid phrase: the presence of a text is enough to refuse,
            // even one that derives nothing.
            f.store->values()[QStringLiteral("mnemonic")] = QStringLiteral("kept words");
        }
        if (marked) {
            f.preferences->setStringList(kMarkerKey, {kAddress});
        }
        const auto before = f.store->values();
        const auto markerBefore = f.marker();

        // The phrase to restore is valid, so a refusal can come just from what is stored already.
        const auto result =
            QCoro::waitFor(restoring ? f.record().restore(kLegalPhrase) : f.record().generate());
        QCOMPARE(result.outcome, expected);
        // A refusal hands back no texts, so a caller cannot take the stored wallet for a new one.
        QVERIFY(result.texts == WalletTexts{});
        QVERIFY(f.store->operations().isEmpty());
        QCOMPARE(f.store->values(), before);
        QCOMPARE(f.marker(), markerBefore);
    }

    void failedWriteStopsGenerationAndTheNextLoadRepairsTheRecord_data() {
        QTest::addColumn<QString>("failingKey");
        // One row per text makes the break fall at each place in the order, from nothing written
        // to all but the last.
        for (const QString& key : kWalletKeys) {
            QTest::newRow(qPrintable(key)) << key;
        }
    }

    void failedWriteStopsGenerationAndTheNextLoadRepairsTheRecord() {
        QFETCH(QString, failingKey);
        Fixture f;
        f.store->failWriteOf(failingKey);

        const auto failure = failureOf(f.record().generate());
        QVERIFY(failure && failure->contains(failingKey));
        // The index of the failing key equals the number of writes before it. For userId it is 3,
        // so the log holds mnemonic, privateKey and publicAddress; the failed write is not logged.
        const qsizetype written = kWalletKeys.indexOf(failingKey);
        QCOMPARE(f.store->operations(),
                 operations(QStringLiteral("write"), kWalletKeys.first(written)));
        // The marker comes after the five texts. Set earlier, it would make a failed first write
        // look like a locked store.
        QVERIFY(!f.marker());
        // The failure may name the key but must not repeat a stored value, the phrase above all.
        for (const QString& value : f.store->values()) {
            QVERIFY(!failure->contains(value));
        }

        // After a restart the stored phrase comes back whole, or the store is empty again.
        const auto phrase = f.storedTexts().mnemonic;
        f.reopen();
        const auto loaded = QCoro::waitFor(f.record().load());
        // With written at 0 there is nothing to complete. From 1 on the phrase is stored, and the
        // load makes the rest from it.
        QCOMPARE(loaded.hasWallet(), written > 0);
        QCOMPARE(loaded.completed, written > 0);
        QCOMPARE(loaded.texts.mnemonic, phrase);
        const auto regenerated = QCoro::waitFor(f.record().generate());
        // A repaired record refuses a new wallet, while an empty store without a marker accepts
        // one, so a failed first write does not lock the player out.
        if (written > 0) {
            QVERIFY2(mismatch(loaded.texts).isEmpty(), qPrintable(mismatch(loaded.texts)));
            QVERIFY(f.storedTexts() == loaded.texts);
            QCOMPARE(f.marker(), QStringList{*loaded.texts.publicAddress});
            QCOMPARE(regenerated.outcome, Outcome::AlreadyStored);
        } else {
            QCOMPARE(regenerated.outcome, Outcome::Generated);
        }
    }

    // ---- Restore ----

    // Published BIP-39 phrases, typed as a player might; key and address as ethers derives
    // them at m/44'/60'/0'/0/0.
    void restoreWritesTheWalletOfThePhrase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        QTest::newRow("abandon ... about") << kPhrase << kPhrase << kKey << kAddress;
        // Upper case, the line break, the double spaces and the trailing newline all have to
        // vanish: the stored phrase is lower case with single spaces.
        QTest::newRow("legal winner, upper case on two lines")
            << "LEGAL WINNER THANK YEAR WAVE SAUSAGE\n  Worth Useful Legal Winner Thank Yellow\n"
            << kLegalPhrase << "0x33fa40f84e854b941c2b0436dd4a256e1df1cb41b9c1c0ccc8446408c19b8bf9"
            << "0x58a57ed9d8d624cbd12e2c467d34787555bb1b25";
        QTest::newRow("letter advice")
            << "letter advice cage absurd amount doctor acoustic avoid letter advice cage above"
            << "letter advice cage absurd amount doctor acoustic avoid letter advice cage above"
            << "0x24d2034316d5deb53ff8d6d56c103b3de38d64e867709b3d8c6a295ba6d06c9b"
            << "0x3061750d3df69ef7b8d4407cb7f3f879fd9d2398";
        QTest::newRow("zoo ... wrong")
            << "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong"
            << "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong"
            << "0x7af65ba4dd53f23495dcb04995e96f47c243217fc279f10795871b725cd009ae"
            << "0xfc2077ca7f403cbeca41b1b0f62d91b5ea631b5e";
    }

    void restoreWritesTheWalletOfThePhrase() {
        QFETCH(QString, typed);
        QFETCH(QString, phrase);
        QFETCH(QString, key);
        QFETCH(QString, address);
        Fixture f;
        const auto result = QCoro::waitFor(f.record().restore(typed));

        QCOMPARE(result.outcome, Outcome::Restored);
        // The phrase returned and stored is the normalised one, not the text as typed.
        QCOMPARE(result.texts.mnemonic, std::optional<QString>(phrase));
        QCOMPARE(result.texts.privateKey, std::optional<QString>(key));
        QCOMPARE(result.texts.publicAddress, std::optional<QString>(address));
        // The user ID is not derived from the phrase, so a restored wallet gets a new one, which
        // can be checked by its shape alone.
        QVERIFY(matches(result.texts.userId, kNewUserIdPattern));
        QVERIFY2(mismatch(result.texts).isEmpty(), qPrintable(mismatch(result.texts)));
        QCOMPARE(f.store->operations(), operations(QStringLiteral("write"), kWalletKeys));
        QVERIFY(f.storedTexts() == result.texts);
        QCOMPARE(f.marker(), QStringList{address});

        // Restored once: the same phrase again is refused, the record stays.
        const auto again = QCoro::waitFor(f.record().restore(typed));
        QCOMPARE(again.outcome, Outcome::AlreadyStored);
        QVERIFY(f.storedTexts() == result.texts);
    }

    void restoreRefusesAPhraseThatIsNotValid() {
        // Cuts the six letters of "yellow" and puts "wrong" there: still twelve words, each from
        // the list, so that just the checksum is off. The other two texts have eleven words and
        // thirteen.
        const QString badChecksum = kLegalPhrase.chopped(6) + QStringLiteral("wrong");
        for (const QString& text : {badChecksum, kLegalPhrase.section(' ', 0, 10),
                                    kLegalPhrase + QStringLiteral(" usefull")}) {
            Fixture f;
            const auto failure = failureOf(f.record().restore(text));
            QCOMPARE(failure, std::optional<QString>(kInvalidPhraseFailure));
            // Validation comes before the first write, so a bad phrase leaves neither a text nor a
            // marker behind.
            QVERIFY(f.store->operations().isEmpty());
            QVERIFY(!f.marker());
        }
    }

    // An interrupted restore is completed by the next load, as an interrupted generation is.
    void interruptedRestoreIsCompletedOnLoad() {
        Fixture f;
        // Phrase, key and address are stored before this failure, so the load has the user ID and
        // its signature left to make.
        f.store->failWriteOf(QStringLiteral("userId"));
        QVERIFY(failureOf(f.record().restore(kLegalPhrase)));
        f.reopen();

        const auto loaded = QCoro::waitFor(f.record().load());
        QVERIFY(loaded.completed);
        QCOMPARE(loaded.texts.mnemonic, std::optional<QString>(kLegalPhrase));
        QCOMPARE(loaded.texts.publicAddress, std::optional<QString>(QStringLiteral(
                                                 "0x58a57ed9d8d624cbd12e2c467d34787555bb1b25")));
        QVERIFY2(mismatch(loaded.texts).isEmpty(), qPrintable(mismatch(loaded.texts)));
    }

    void generationOutlivesTheScreenThatStartedIt() {
        Fixture f;
        auto screen = std::make_unique<ClosingScreen>(f.record());
        // The hook closes the screen after the second write, with three still to come. It captures
        // by reference, so both locals must outlive the generation, which the wait for the marker
        // below sees to.
        f.store->afterChange = [&f, &screen] {
            if (f.store->operations().size() == 2) {
                screen.reset();
            }
        };
        // A QCoro task starts at the call and runs on when its Task object is dropped, so nothing
        // here holds the operation.
        screen->generateWallet();

        // Turns the event loop until the marker appears. As the marker is written last, the five
        // texts are stored by then.
        QTRY_VERIFY(f.marker().has_value());
        // Makes sure that the hook did fire; otherwise the generation would have run with its
        // screen still open and proved nothing.
        QVERIFY(!screen);
        QCOMPARE(f.store->operations(), operations(QStringLiteral("write"), kWalletKeys));
        const WalletTexts stored = f.storedTexts();
        QVERIFY2(mismatch(stored).isEmpty(), qPrintable(mismatch(stored)));
        QCOMPARE(f.marker(), QStringList{*stored.publicAddress});
    }

    void signingFailureNamesItsCause() {
        // The lambda returns an empty text when nothing is thrown, so a signing that succeeds
        // fails the check below.
        const auto failure = [] {
            try {
                // "0x12" is a single byte where a private key has 32.
                WalletRecord::signUserId(QStringLiteral("id"), QStringLiteral("0x12"));
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        }();
        // The prefix is 34 characters long, so more than 36 asks for at least three characters of
        // cause after it.
        QVERIFY2(failure.startsWith(QStringLiteral("Error al firmar el ID de usuario: ")) &&
                     failure.size() > 36,
                 qPrintable(failure));
    }

    void userIdEndsWithTheClockInBase36_data() {
        QTest::addColumn<qint64>("clockMs");
        QTest::addColumn<QString>("timePart");
        QTest::newRow("now") << kNowMs << "mitvfg1s";
        // 2821109907456 is 36 to the 8th, "100000000" in base 36; the leading 1 is cut and eight
        // zeros stay.
        QTest::newRow("nine digits keep the last eight") << qint64(2821109907456) << "00000000";
        // Short clocks are not padded: 35 gives the single digit z, so the ID has 13 characters.
        // Eight digits start at 36 to the 7th, 78364164096 ms.
        QTest::newRow("before 1972: shorter") << qint64(35) << "z";
    }

    void userIdEndsWithTheClockInBase36() {
        QFETCH(qint64, clockMs);
        QFETCH(QString, timePart);
        const QString userId = WalletRecord::generateUserId(clockMs);
        QVERIFY(matches(userId, QStringLiteral("^[0-9a-f]{12}") + timePart + QLatin1Char('$')));
        // Same clock, other ID: the first twelve digits must differ between calls, so that two IDs
        // made in one millisecond stay apart.
        QVERIFY(WalletRecord::generateUserId(clockMs) != userId);
    }

    // ---- Load ----

    void loadCompletesAHalfWrittenRecord_data() {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("written");
        const QStringList signature{QStringLiteral("userIdSignature")};
        const QStringList userId{QStringLiteral("userId"), QStringLiteral("userIdSignature")};
        QTest::newRow("privateKey") << QStringList{"privateKey"} << QStringList{"privateKey"};
        QTest::newRow("publicAddress")
            << QStringList{"publicAddress"} << QStringList{"publicAddress"};
        // A new user ID needs its own signature, even where an old one is stored.
        QTest::newRow("userId") << QStringList{"userId"} << userId;
        // The missing signature is made anew for the ID already stored, which is kept.
        QTest::newRow("userIdSignature") << signature << signature;
        QTest::newRow("userId and signature") << userId << userId;
        QTest::newRow("key and signature") << QStringList{"privateKey", "userIdSignature"}
                                           << QStringList{"privateKey", "userIdSignature"};
        // The least that can still be completed: four texts made again from the phrase, in the
        // usual order.
        QTest::newRow("all but the phrase") << kWalletKeys.mid(1) << kWalletKeys.mid(1);
    }

    void loadCompletesAHalfWrittenRecord() {
        QFETCH(QStringList, missing);
        QFETCH(QStringList, written);
        Fixture f;
        f.storeWallet();
        const WalletTexts whole = f.storedTexts();
        // Starts from a whole wallet and takes texts out, so that those derived again can be
        // compared with the ones removed.
        for (const QString& key : missing) {
            f.store->values().remove(key);
        }

        const auto loaded = QCoro::waitFor(f.record().load());
        QVERIFY(loaded.hasWallet());
        QVERIFY(loaded.completed);
        QVERIFY(!loaded.storeLocked);
        // Texts that were there are not written again, apart from a signature whose user ID had to
        // be replaced.
        QCOMPARE(f.store->operations(), operations(QStringLiteral("write"), written));
        QVERIFY(f.storedTexts() == loaded.texts);
        QVERIFY2(mismatch(loaded.texts).isEmpty(), qPrintable(mismatch(loaded.texts)));
        QCOMPARE(loaded.texts.mnemonic, whole.mnemonic);
        QCOMPARE(loaded.texts.privateKey, whole.privateKey);
        QCOMPARE(loaded.texts.publicAddress, whole.publicAddress);
        // A lost ID cannot be derived again, so a new one takes its place; mismatch() above has
        // already checked its signature.
        if (missing.contains(QStringLiteral("userId"))) {
            QVERIFY(matches(loaded.texts.userId, kNewUserIdPattern));
        } else {
            QCOMPARE(loaded.texts.userId, whole.userId);
            // Where the signature was the missing text it must come back the same, so signing one
            // ID with one key has to be deterministic.
            QCOMPARE(loaded.texts.userIdSignature, whole.userIdSignature);
        }
        // storeWallet() set no marker, so this one was written by the load.
        QCOMPARE(f.marker(), QStringList{kAddress});

        // Complete now: the next load writes nothing.
        QVERIFY(!QCoro::waitFor(f.record().load()).completed);
        QCOMPARE(f.store->operations().size(), written.size());
    }

    void loadLeavesAPhraseThatDoesNotDeriveAsItIs_data() {
        QTest::addColumn<QString>("phrase");
        QTest::newRow("not list words") << "only words";
        // Twelve list words, but after eleven times "abandon" it is "about", as in kPhrase, that
        // gives a right checksum.
        QTest::newRow("wrong checksum")
            << "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
               "abandon abandon";
        QTest::newRow("eleven words") << "abandon abandon abandon abandon abandon abandon abandon "
                                         "abandon abandon abandon about";
        QTest::newRow("empty") << "";
    }

    void loadLeavesAPhraseThatDoesNotDeriveAsItIs() {
        QFETCH(QString, phrase);
        Fixture f;
        f.store->values()[QStringLiteral("mnemonic")] = phrase;
        // With a user ID beside the phrase three texts are missing, so there would be something to
        // complete if the phrase derived keys.
        f.store->values()[QStringLiteral("userId")] = kUserId;
        const WalletTexts stored = f.storedTexts();

        const auto loaded = QCoro::waitFor(f.record().load());
        // Reported as a wallet although nothing can be derived from it, so the caller does not
        // mistake the store for an empty one.
        QVERIFY(loaded.hasWallet());
        QVERIFY(!loaded.completed);
        QVERIFY(loaded.texts == stored);
        QVERIFY(f.store->operations().isEmpty());
        // No marker either: the record holds no address to put in it.
        QCOMPARE(f.preferences->listWrites(), 0);
    }

    void loadReportsTheMarker_data() {
        QTest::addColumn<bool>("walletStored");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("markerWrites");
        QTest::newRow("fresh installation") << false << false << false << 0;
        QTest::newRow("marked, store gives no phrase") << false << true << true << 0;
        // The load adds the marker to a wallet that has none, so that a store which later gives no
        // phrase can be recognised as locked.
        QTest::newRow("wallet made before the marker") << true << false << false << 1;
        QTest::newRow("marked wallet") << true << true << false << 0;
    }

    void loadReportsTheMarker() {
        QFETCH(bool, walletStored);
        QFETCH(bool, marked);
        QFETCH(bool, locked);
        QFETCH(int, markerWrites);
        Fixture f;
        if (walletStored) {
            f.storeWallet();
        }
        if (marked) {
            f.preferences->setStringList(kMarkerKey, {kAddress});
        }
        // setStringList above counts as a write too, so the difference is what the load itself
        // wrote.
        const int writesBefore = f.preferences->listWrites();

        const auto loaded = QCoro::waitFor(f.record().load());
        QCOMPARE(loaded.hasWallet(), walletStored);
        QCOMPARE(loaded.storeLocked, locked);
        QCOMPARE(f.preferences->listWrites() - writesBefore, markerWrites);
        // A marker that was there stays, even when the store gives no phrase; a fresh installation
        // gets none.
        QCOMPARE(f.marker().has_value(), walletStored || marked);
        if (f.marker()) {
            QCOMPARE(*f.marker(), QStringList{kAddress});
        }
        QVERIFY(f.store->operations().isEmpty());
    }

    void failedLoadTouchesNothing_data() {
        QTest::addColumn<QString>("failingRead");
        // Six rows: paymentHashes is read in the same load as the wallet texts, and its failure
        // must stop the load as well.
        for (const QString& key : kWalletKeys + QStringList{"paymentHashes"}) {
            QTest::newRow(qPrintable(key)) << key;
        }
    }

    void failedLoadTouchesNothing() {
        QFETCH(QString, failingRead);
        Fixture f;
        f.storeWallet();
        f.store->values().remove(QStringLiteral("userIdSignature")); // would be completed
        f.store->values()[QStringLiteral("paymentHashes")] = QStringLiteral("{\"1\":[\"0xa\"]}");
        const auto before = f.store->values();
        // The missing signature gives the load a reason to write. It must finish its reads first,
        // or a failure in a late one would leave a write behind.
        f.store->failReadOf(failingRead);

        const auto failure = failureOf(f.record().load());
        QVERIFY(failure && failure->contains(failingRead));
        QCOMPARE(f.store->values(), before);
        QVERIFY(f.store->operations().isEmpty());
        QCOMPARE(f.preferences->listWrites(), 0);
    }

    void failedCompletionWriteFailsTheLoad() {
        Fixture f;
        f.storeWallet();
        f.store->values().remove(QStringLiteral("userId"));
        f.store->values().remove(QStringLiteral("userIdSignature"));
        // The ID is written before its signature, so this failure leaves a new ID without one, a
        // state that a later load can complete.
        f.store->failWriteOf(QStringLiteral("userIdSignature"));

        const auto failure = failureOf(f.record().load());
        QVERIFY(failure && failure->contains(QStringLiteral("userIdSignature")));
        QCOMPARE(f.store->operations(), QStringList{QStringLiteral("write userId")});
        QCOMPARE(f.storedTexts().mnemonic, kPhrase);
        QCOMPARE(f.storedTexts().privateKey, kKey);
        // The marker waits until the record is whole.
        QVERIFY(!f.marker());
    }

    // ---- Payment hashes ----

    void paymentHashesCodec_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<PaymentHashes>("expected");
        using H = PaymentHashes;
        QTest::newRow("empty object") << "{}" << true << H{};
        QTest::newRow("nest 2 empty") << "{\"2\":[]}" << true << H{{2, {}}};
        QTest::newRow("two nests") << "{\"3\":[\"0xc\"],\"1\":[\"0xa\",\"0xb\"]}" << true
                                   << H{{1, {"0xa", "0xb"}}, {3, {"0xc"}}};
        QTest::newRow("array") << "[\"0xa\"]" << false << H{};
        QTest::newRow("name not decimal") << "{\"uno\":[]}" << false << H{};
        // "1.0" here and " 1" in the next row are refused although both could be read as 1: a name
        // has to be a plain decimal integer.
        QTest::newRow("name not an integer") << "{\"1.0\":[]}" << false << H{};
        QTest::newRow("name with a space") << "{\" 1\":[]}" << false << H{};
        QTest::newRow("name far out of range") << "{\"99999999999999999999\":[]}" << false << H{};
        // int ends at 2147483647 and begins at -2147483648; this row and the next lie one step
        // outside.
        QTest::newRow("name just above int") << "{\"2147483648\":[]}" << false << H{};
        QTest::newRow("name just below int") << "{\"-2147483649\":[]}" << false << H{};
        QTest::newRow("value not array") << "{\"1\":\"0xa\"}" << false << H{};
        // A bad element makes the whole text unreadable; it is not skipped.
        QTest::newRow("element not text") << "{\"1\":[1]}" << false << H{};
        QTest::newRow("element null") << "{\"1\":[null]}" << false << H{};
        QTest::newRow("not json") << "{\"1\":[" << false << H{};
        QTest::newRow("empty text") << "" << false << H{};
    }

    void paymentHashesCodec() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(PaymentHashes, expected);
        const auto parsed = parsePaymentHashes(text);
        // nullopt means unreadable, an empty map means readable without hashes, as "{}" is. The
        // load keeps an unreadable text aside, so the two must not be mixed up.
        QCOMPARE(parsed.has_value(), readable);
        if (readable) {
            QCOMPARE(*parsed, expected);
            // Encodes and parses again instead of comparing with the input, because nests given as
            // 3, 1 are encoded as 1, 3.
            QCOMPARE(parsePaymentHashes(encodePaymentHashes(*parsed)), parsed);
        }
    }

    void paymentHashesEncoding_data() {
        QTest::addColumn<PaymentHashes>("hashes");
        QTest::addColumn<QString>("text");
        using H = PaymentHashes;
        QTest::newRow("empty") << H{} << "{}";
        QTest::newRow("empty list") << H{{2, {}}} << "{\"2\":[]}";
        // As text the names would sort 1, 10, 2; the encoding follows the numbers, 1, 2, 10.
        QTest::newRow("nest order, not text order")
            << H{{10, {"0xa"}}, {2, {"0xb", "0xc"}}, {1, {}}}
            << "{\"1\":[],\"2\":[\"0xb\",\"0xc\"],\"10\":[\"0xa\"]}";
        // Quote, backslash and newline are escaped, while ñ is written as it is.
        QTest::newRow("escapes") << H{{1, {"a\"b\\c\nñ"}}} << "{\"1\":[\"a\\\"b\\\\c\\nñ\"]}";
    }

    void paymentHashesEncoding() {
        QFETCH(PaymentHashes, hashes);
        QFETCH(QString, text);
        // The exact text is compared, so a change in spacing or order shows here, even one that
        // the parser would accept.
        QCOMPARE(encodePaymentHashes(hashes), text);
        QCOMPARE(parsePaymentHashes(text), std::optional<PaymentHashes>(hashes));
    }

    void paymentHashFormat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Sixteen digits four times over make the 64 that a hash needs.
        const QString digits = QStringLiteral("0123456789abcdef").repeated(4);
        QTest::newRow("lower case") << "0x" + digits << true;
        QTest::newRow("upper case digits") << "0x" + digits.toUpper() << true;
        // White space is tolerated around the hash but not inside it, as the "inner space" row
        // shows.
        QTest::newRow("surrounding white space") << " \t0x" + digits + "\n" << true;
        QTest::newRow("63 digits") << "0x" + digits.left(63) << false;
        QTest::newRow("65 digits") << "0x" + digits + "0" << false;
        QTest::newRow("upper-case prefix") << "0X" + digits << false;
        // 64 + 2 digits have the length of a valid hash, 66, so that the missing prefix decides
        // and not the length.
        QTest::newRow("no prefix") << digits + "00" << false;
        QTest::newRow("not hexadecimal") << "0x" + digits.left(63) + "g" << false;
        QTest::newRow("inner space") << "0x" + digits.left(32) + " " + digits.mid(32) << false;
        // Each line is a valid hash by itself, so the whole text has to match, not just one line
        // of it.
        QTest::newRow("second line") << "0x" + digits + "\n0x" + digits << false;
        QTest::newRow("empty") << "" << false;
    }

    void paymentHashFormat() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isPaymentHashFormat(text), valid);
    }

    void unreadableHashesDoNotHideTheWalletAndAreKeptAside() {
        Fixture f;
        f.storeWallet();
        const QString aside = PaymentBook::kUnreadableHashesKey;
        // Puts the text straight into the map and then loads, so that the writes logged below are
        // those of the load.
        const auto loadWith = [&f](const QString& stored) {
            f.store->values()[QStringLiteral("paymentHashes")] = stored;
            return QCoro::waitFor(f.record().load());
        };

        const auto loaded = loadWith(QStringLiteral("[1]x"));
        QVERIFY(loaded.hasWallet());
        QVERIFY(loaded.paymentHashes.isEmpty());
        QCOMPARE(f.store->values().value(aside), QStringLiteral("[1]x"));
        // The same text again is kept once.
        loadWith(QStringLiteral("[1]x"));
        // Two loads, one write. The log also shows that the load did not write to paymentHashes.
        QCOMPARE(f.store->operations(), QStringList{QStringLiteral("write ") + aside});
        // Another one, even part of a kept one, joins on a line of its own.
        loadWith(QStringLiteral("[1]"));
        // "[1]" occurs inside "[1]x", so a plain search would take it for kept already; whole
        // lines have to be compared.
        QCOMPARE(f.store->values().value(aside), QStringLiteral("[1]x\n[1]"));
        loadWith(QStringLiteral("[1]x"));
        // The text now stands on the first of two lines, so looking at the last kept line alone
        // would not find it.
        QCOMPARE(f.store->values().value(aside), QStringLiteral("[1]x\n[1]"));
        QCOMPARE(f.store->values().value(QStringLiteral("paymentHashes")), QStringLiteral("[1]x"));
    }

    void unreadableHashesThatCannotBeKeptAsideStillLoadTheWallet() {
        Fixture f;
        f.storeWallet();
        // "[]" is valid JSON but an array, and so unreadable as payment hashes.
        f.store->values()[QStringLiteral("paymentHashes")] = QStringLiteral("[]");
        // This failure must not reach the caller, unlike that of a wallet text. The hashes are not
        // lost by it, since they stay under their own key.
        f.store->failWriteOf(PaymentBook::kUnreadableHashesKey);
        const auto loaded = QCoro::waitFor(f.record().load());
        QVERIFY(loaded.hasWallet());
        QVERIFY(loaded.paymentHashes.isEmpty());
        QCOMPARE(f.store->values().value(QStringLiteral("paymentHashes")), QStringLiteral("[]"));
    }

    // ---- The signing key ----

    void keyOfAWholeRecord() {
        Fixture f;
        f.storeWallet();
        QCOMPARE(QCoro::waitFor(f.record().readPrivateKey()), kKey);
    }

    // Only the key is needed to sign: a bad address, user ID or signature beside it does not
    // keep it from being read.
    void keyIsReadWhateverTheOtherTexts_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // null: the key is absent
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("fails");
        // Four keys with three rows each; the expected failure follows from the key alone, true
        // for privateKey and false for the other three.
        for (const QString& key : kWalletKeys.mid(1)) {
            const bool signingKey = key == QStringLiteral("privateKey");
            QTest::addRow("%s absent", qPrintable(key)) << key << QString() << false << signingKey;
            QTest::addRow("%s empty", qPrintable(key)) << key << QString("") << false << signingKey;
            QTest::addRow("%s read fails", qPrintable(key))
                << key << QString() << true << signingKey;
        }
        QTest::newRow("key too short") << "privateKey"
                                       << "0x12" << false << true;
        QTest::newRow("key out of range") << "privateKey"
                                          << "0x" + QString(64, u'0') << false << true;
        // Forty characters, as many as an address has, but z is no hexadecimal digit.
        QTest::newRow("address not hexadecimal") << "publicAddress"
                                                 << "0x" + QString(40, u'z') << false << false;
        // 128 digits are 64 bytes, one short of a signature.
        QTest::newRow("signature too short") << "userIdSignature"
                                             << "0x" + QString(128, u'1') << false << false;
    }

    void keyIsReadWhateverTheOtherTexts() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, readFails);
        QFETCH(bool, fails);
        Fixture f;
        f.storeWallet();
        // isNull and not isEmpty: the "empty" rows have to store their text, while a null value
        // takes the key away.
        if (value.isNull()) {
            f.store->values().remove(key);
        } else {
            f.store->values()[key] = value;
        }
        if (readFails) {
            f.store->failReadOf(key);
        }
        if (fails) {
            // Absent, malformed and unreadable keys all end in the same text, unlike load(), whose
            // failure names the key it could not read.
            QCOMPARE(failureOf(f.record().readPrivateKey()),
                     std::optional<QString>(kCredentialsFailure));
        } else {
            QCOMPARE(QCoro::waitFor(f.record().readPrivateKey()), kKey);
        }
    }

    // ---- Clean-up ----

    void clearRemovesTheRecordThenTheMarker() {
        Fixture f;
        f.storeWallet();
        auto& v = f.store->values();
        v[QStringLiteral("paymentHashes")] = QStringLiteral("{}");
        v[PaymentBook::kUnreadableHashesKey] = QStringLiteral("[]");
        // This text and rpcList below are no part of the wallet; they are here to show that
        // clear() leaves them alone.
        v[QStringLiteral("selectedRpcUrl")] = QStringLiteral("https://a.example");
        f.preferences->setStringList(kMarkerKey, {kAddress});
        f.preferences->setStringList(QStringLiteral("rpcList"), {QStringLiteral("x")});

        std::optional<QStringList> markerDuringRemovals;
        f.store->afterChange = [&f, &markerDuringRemovals] {
            // Seven removals: five wallet texts, the payment hashes and those kept aside. The
            // marker must outlast them all, because while it stands a record without its phrase
            // reads as locked and not as a fresh installation.
            if (f.store->operations().size() == 7) {
                markerDuringRemovals = f.marker();
            }
        };
        QCoro::waitFor(f.record().clear());
        // Were the seventh removal never reached, this would be nullopt and the check would fail.
        QCOMPARE(markerDuringRemovals, QStringList{kAddress});

        const QStringList removed =
            kWalletKeys + QStringList{"paymentHashes", PaymentBook::kUnreadableHashesKey};
        QCOMPARE(f.store->operations(), operations(QStringLiteral("remove"), removed));
        QCOMPARE(f.store->values().keys(), QStringList{QStringLiteral("selectedRpcUrl")});
        QCOMPARE(f.preferences->stringList(QStringLiteral("rpcList")), QStringList{"x"});
        // With the phrase gone, a marker left behind would show here as a locked store and block
        // the generation below.
        const auto loaded = QCoro::waitFor(f.record().load());
        QVERIFY(!loaded.hasWallet() && !loaded.storeLocked);
        QCOMPARE(QCoro::waitFor(f.record().generate()).outcome, Outcome::Generated);
    }

    // ---- Overlapping operations ----

    void twoGenerationsAtOnceKeepTheFirstPhrase() {
        Fixture f;
        // Both tasks start at once and overlap, since the store operations wait. The two temporary
        // records are gone after these lines, so the order between the operations cannot be kept
        // in a WalletRecord object.
        auto first = f.record().generate();
        auto second = f.record().generate();
        // The event loop that waits for the second task drives the first one too, so waiting in
        // this order does not block it.
        const auto secondResult = QCoro::waitFor(second);
        const auto firstResult = QCoro::waitFor(first);

        QCOMPARE(firstResult.outcome, Outcome::Generated);
        QCOMPARE(secondResult.outcome, Outcome::AlreadyStored);
        QVERIFY(f.storedTexts() == firstResult.texts);
        QCOMPARE(f.store->operations(), operations(QStringLiteral("write"), kWalletKeys));
    }

    void loadStartedDuringAGenerationSeesItWhole() {
        Fixture f;
        auto screen = std::make_unique<ClosingScreen>(f.record());
        // The task is dropped and the screen closed at once, so nothing but the running generation
        // itself is left when the load starts.
        screen->generateWallet();
        screen.reset();
        const auto loaded = QCoro::waitFor(f.record().load());

        QVERIFY(loaded.hasWallet());
        // A load that read in between would find the phrase without the rest and start to complete
        // it, with a second user ID beside the one being generated. It has to wait for the
        // generation's end.
        QVERIFY(!loaded.completed);
        QVERIFY(f.storedTexts() == loaded.texts);
        QVERIFY2(mismatch(loaded.texts).isEmpty(), qPrintable(mismatch(loaded.texts)));
        QCOMPARE(f.store->operations(), operations(QStringLiteral("write"), kWalletKeys));
    }
};

// Sets up an application without a GUI, which the event loops behind QCoro::waitFor and
// QTRY_VERIFY need.
QTEST_GUILESS_MAIN(WalletRecordTest)
#include "wallet_record_test.moc"
