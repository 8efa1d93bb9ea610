#pragma once

#include "app/game/payment_hashes.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace cascalux::game {

// Told to the player when generation or restore finds a wallet already stored.
inline const QString kWalletAlreadyStoredNotice =
    QStringLiteral("Ya hay una billetera guardada en este equipo; no se generó otra. Vuelve a "
                   "abrir esta pantalla para verla.");
// The failure of restore() for a text that is not a valid 12-word phrase.
inline const QString kInvalidPhraseFailure =
    QStringLiteral("Las 12 palabras no forman una frase de recuperación válida.");
// Told to the player when a wallet was stored here but the secure store gave no phrase.
inline const QString kStoreLockedNotice =
    QStringLiteral("🔒 El almacén seguro está bloqueado o no respondió. Tu billetera sigue "
                   "guardada: desbloquéalo y vuelve a abrir esta pantalla.");
// The failure of readPrivateKey(), whatever its cause.
inline const QString kCredentialsFailure =
    QStringLiteral("No se pudieron cargar las credenciales. Por favor, inténtalo nuevamente.");

// The wallet's five texts; a text is absent when its key is.
struct WalletTexts {
    std::optional<QString> mnemonic;
    std::optional<QString> privateKey;
    std::optional<QString> publicAddress;
    std::optional<QString> userId;
    std::optional<QString> userIdSignature;

    friend bool operator==(const WalletTexts&, const WalletTexts&) = default;
};

// The wallet record: the secure-store keys mnemonic, privateKey, publicAddress, userId,
// userIdSignature (read, written and removed in this order) and paymentHashes, and in the
// preferences a marker that a wallet was written on this computer, so that a locked store
// (whose dismissed unlock prompt reads as an empty store) is not taken for a fresh one.
//
// Cheap to copy. Each operation works on its own copy of the record, so once started it runs
// to its end even when the record and its caller are gone; the caller checks that it is still
// alive after awaiting. The operations of all records take turns, one after the other: a load
// never sees a generation half-way, and two generations never both find the store empty.
class AsyncLock;

// The turns that every operation on the wallet's secure-store keys takes, whichever object
// does it: they all stand for the one wallet of this computer.
AsyncLock& walletStoreTurns();

class WalletRecord {
public:
    // Milliseconds since 1970-01-01 UTC.
    using Clock = std::function<qint64()>;

    // Preferences key of the marker: a list holding the address of the wallet written here.
    static inline const QString kWalletMarkerKey = QStringLiteral("walletAddress");

    struct LoadResult {
        WalletTexts texts;
        // Empty when the stored list could not be read; its text is then kept aside.
        PaymentHashes paymentHashes;
        // Keys that were missing beside the phrase have been made again and written.
        bool completed = false;
        // A wallet was written on this computer, but the store gave no phrase.
        bool storeLocked = false;

        bool hasWallet() const { return texts.mnemonic.has_value(); }
    };

    enum class NewWalletOutcome { Generated, Restored, AlreadyStored, StoreLocked };
    struct NewWalletResult {
        NewWalletOutcome outcome;
        // The new wallet, all five texts present; empty unless Generated or Restored.
        WalletTexts texts;
    };

    WalletRecord(std::shared_ptr<store::SecureStore> secureStore,
                 std::shared_ptr<store::Preferences> preferences, Clock clockMs);

    // Reads the five texts and the payment hashes. A record with a phrase that lacks other keys
    // is completed: key and address derived from the phrase again, a missing user ID made new
    // with its signature; only the missing keys are written, the phrase never. A phrase that
    // does not derive leaves the record as it is. Store failures throw; nothing is deleted.
    QCoro::Task<LoadResult> load() const;

    // Makes a new wallet and writes its five keys, then the marker. Refuses while the store
    // holds a phrase (AlreadyStored) or the marker says a wallet exists (StoreLocked). Throws
    // on failure ("Error al firmar el ID de usuario: ..." for signing); keys written stay, and
    // the next load completes them.
    QCoro::Task<NewWalletResult> generate() const;
    // The same for the wallet of a recovery phrase the player typed (read as
    // readRecoveryPhrase reads it): its key and address, a new user ID and its signature.
    // Throws kInvalidPhraseFailure for a text that is not a valid 12-word phrase.
    QCoro::Task<NewWalletResult> restore(QString phrase) const;

    // The signing key, known to be a usable secp256k1 key: "0x" + 64 lower-case hexadecimal
    // digits. Throws kCredentialsFailure when it is missing or malformed or the store fails.
    QCoro::Task<QString> readPrivateKey() const;

    // Removes the five keys, paymentHashes and the kept-aside lists in this order, then the
    // marker.
    QCoro::Task<> clear() const;

    // The first 12 hexadecimal digits of a new v4 UUID, then the last 8 base-36 digits of the
    // clock.
    static QString generateUserId(qint64 clockMs);
    // The EIP-191 signature of the user ID. Throws "Error al firmar el ID de usuario: " + cause.
    static QString signUserId(const QString& userId, const QString& privateKeyHex);

private:
    // The operations proper. Each takes the record by value, so its frame owns what it uses.
    static QCoro::Task<LoadResult> loadRecord(WalletRecord record);
    // Writes the wallet that newTexts makes, unless a wallet is stored or the store is locked.
    static QCoro::Task<NewWalletResult> writeNewRecord(WalletRecord record,
                                                       std::function<WalletTexts()> newTexts,
                                                       NewWalletOutcome written);
    static QCoro::Task<QString> readPrivateKeyOf(WalletRecord record);
    static QCoro::Task<> clearRecord(WalletRecord record);

    // Steps, awaited by the operations above while they hold the record.
    QCoro::Task<WalletTexts> readTexts() const;
    // Writes, in record order, each text of texts that differs from the one in stored.
    QCoro::Task<> writeChangedTexts(WalletTexts texts, WalletTexts stored) const;
    bool hasMarker() const;
    void mark(const std::optional<QString>& address) const;

    std::shared_ptr<store::SecureStore> secureStore_;
    std::shared_ptr<store::Preferences> preferences_;
    Clock clockMs_;
};

} // namespace cascalux::game
