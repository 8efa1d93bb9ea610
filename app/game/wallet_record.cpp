/*
 * Creates, restores, loads and clears the wallet kept in the secure store, with a marker in the
 * preferences as a second witness that it exists. The public methods copy the record into static
 * coroutines, which take the shared turn before touching the store and hold it until they finish.
 * Generation and restoring share one writing path and differ only in the function that makes the
 * texts. The phrase is written first and the marker last, so an interrupted write leaves something
 * that load can complete.
 */
#include "app/game/wallet_record.h"

#include "app/game/async_lock.h"
#include "app/game/diagnostic.h"
#include "app/game/payment_book.h"
#include "app/game/recovery_phrase.h"
#include "platform/crypto/private_key.h"
#include "platform/crypto/secure_random.h"
#include "platform/crypto/user_id_signature.h"
#include "platform/crypto/wallet_keys.h"

#include <QRegularExpression>
#include <array>
#include <stdexcept>
#include <utility>

namespace cascalux::game {

namespace {

const QString kMnemonicKey = QStringLiteral("mnemonic");
const QString kPrivateKeyKey = QStringLiteral("privateKey");
const QString kPublicAddressKey = QStringLiteral("publicAddress");
const QString kUserIdKey = QStringLiteral("userId");
const QString kUserIdSignatureKey = QStringLiteral("userIdSignature");

using WalletText = std::optional<QString> WalletTexts::*;

// The five keys with their texts, in the order they are read, written and removed.
const std::array<std::pair<QString, WalletText>, 5>& walletKeys() {
    // Each key is paired with a pointer to its member, so the loops below share one order. The
    // phrase must stay first: if a later write fails, load can still derive the key and address
    // from it and make a new user ID.
    static const std::array<std::pair<QString, WalletText>, 5> keys{{
        {kMnemonicKey, &WalletTexts::mnemonic},
        {kPrivateKeyKey, &WalletTexts::privateKey},
        {kPublicAddressKey, &WalletTexts::publicAddress},
        {kUserIdKey, &WalletTexts::userId},
        {kUserIdSignatureKey, &WalletTexts::userIdSignature},
    }};
    return keys;
}

// The wallet of the keys, with a new user ID and its signature.
WalletTexts newWalletTexts(const crypto::WalletKeys& keys, qint64 nowMs) {
    const QString userId = WalletRecord::generateUserId(nowMs);
    const QString signature = WalletRecord::signUserId(userId, keys.privateKey);
    return WalletTexts{keys.mnemonic, keys.privateKey, keys.publicAddress, userId, signature};
}

bool isComplete(const WalletTexts& texts) {
    return texts.mnemonic && texts.privateKey && texts.publicAddress && texts.userId &&
           texts.userIdSignature;
}

// The stored record with what its phrase implies filled in: key and address derived again, a
// new user ID where it is missing, the signature of the user ID where that is missing. nullopt
// when the phrase or the stored key cannot be used; the record then stays as it is.
std::optional<WalletTexts> completedTexts(const WalletTexts& stored, qint64 nowMs) {
    // The caller must have checked that the phrase is present, since it is dereferenced here. The
    // try block also covers signing, so a stored private key that cannot sign gives nullopt too.
    try {
        const crypto::WalletKeys keys = crypto::walletKeysFromMnemonic(*stored.mnemonic);
        WalletTexts completed = stored;
        // A stored value wins over the derived one, and the signature below is made with whichever
        // key is kept.
        completed.privateKey = stored.privateKey.value_or(keys.privateKey);
        completed.publicAddress = stored.publicAddress.value_or(keys.publicAddress);
        if (!stored.userId) {
            completed.userId = WalletRecord::generateUserId(nowMs);
            // Whatever signature is stored signs a user ID that is gone.
            completed.userIdSignature.reset();
        }
        if (!completed.userIdSignature) {
            completed.userIdSignature =
                WalletRecord::signUserId(*completed.userId, *completed.privateKey);
        }
        return completed;
    } catch (const std::exception& e) {
        diagnostic(
            QStringLiteral("La billetera guardada está incompleta y no se pudo completar: ") +
            QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// The stored text, present and of the form; else throws naming the key (never the value).
QString checkedText(const std::optional<QString>& text, const QString& key,
                    const QRegularExpression& form) {
    if (!text || !form.match(*text).hasMatch()) {
        throw std::runtime_error("wallet record: " + key.toStdString() + " missing or malformed");
    }
    return *text;
}

} // namespace

AsyncLock& walletStoreTurns() {
    // A function-local static gives every record the same lock, created on first use.
    static AsyncLock lock;
    return lock;
}

WalletRecord::WalletRecord(std::shared_ptr<store::SecureStore> secureStore,
                           std::shared_ptr<store::Preferences> preferences, Clock clockMs)
    : secureStore_(std::move(secureStore))
    , preferences_(std::move(preferences))
    , clockMs_(std::move(clockMs)) {
}

QCoro::Task<WalletRecord::LoadResult> WalletRecord::load() const {
    return loadRecord(*this);
}

QCoro::Task<WalletRecord::NewWalletResult> WalletRecord::generate() const {
    // The lambda holds its own copy of the clock instead of this, because it runs after awaits,
    // when the calling record may be gone.
    return writeNewRecord(
        *this,
        [clock = clockMs_] {
            // 16 bytes are 128 bits; BIP-39 adds 4 checksum bits, and 132 / 11 bits per word gives
            // 12 words.
            return newWalletTexts(crypto::walletKeysFromEntropy(crypto::secureRandomBytes(16)),
                                  clock());
        },
        NewWalletOutcome::Generated);
}

QCoro::Task<WalletRecord::NewWalletResult> WalletRecord::restore(QString phrase) const {
    return writeNewRecord(
        *this,
        [phrase = std::move(phrase), clock = clockMs_] {
            // The keys come from the normalised phrase, so capitals or extra spaces in the typed
            // text do not change the wallet.
            const RecoveryPhrase read = readRecoveryPhrase(phrase);
            if (!read.isValid()) {
                throw std::invalid_argument(kInvalidPhraseFailure.toStdString());
            }
            return newWalletTexts(crypto::walletKeysFromMnemonic(read.phrase), clock());
        },
        NewWalletOutcome::Restored);
}

QCoro::Task<QString> WalletRecord::readPrivateKey() const {
    return readPrivateKeyOf(*this);
}

QCoro::Task<> WalletRecord::clear() const {
    return clearRecord(*this);
}

QString WalletRecord::generateUserId(qint64 clockMs) {
    // In the standard UUID layout the first 12 digits end just before the fixed version digit, so
    // it stays out of the ID.
    const QString uuid = crypto::randomUuidV4().remove(QLatin1Char('-')).left(12);
    // A clock of 1700000000000 gives "loyw3v28", making an ID of 20 characters. A small clock
    // value is not padded, so its ID is shorter.
    return uuid + QString::number(clockMs, 36).right(8);
}

QString WalletRecord::signUserId(const QString& userId, const QString& privateKeyHex) {
    try {
        return crypto::signUserId(userId, privateKeyHex);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Error al firmar el ID de usuario: ") + e.what());
    }
}

QCoro::Task<WalletRecord::LoadResult> WalletRecord::loadRecord(WalletRecord record) {
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    LoadResult result;
    result.texts = co_await record.readTexts();
    result.paymentHashes = co_await PaymentBook::readStoredHashes(*record.secureStore_);
    if (!result.hasWallet()) {
        result.storeLocked = record.hasMarker();
        co_return result;
    }
    // With only the phrase and private key stored, the address, user ID and signature are written.
    // If completion fails, the result still carries the wallet as read, with completed left false.
    if (!isComplete(result.texts)) {
        if (auto completed = completedTexts(result.texts, record.clockMs_())) {
            co_await record.writeChangedTexts(*completed, result.texts);
            result.texts = std::move(*completed);
            result.completed = true;
        }
    }
    // Wallets stored before the marker existed get it now.
    record.mark(result.texts.publicAddress);
    co_return result;
}

QCoro::Task<WalletRecord::NewWalletResult>
WalletRecord::writeNewRecord(WalletRecord record, std::function<WalletTexts()> newTexts,
                             NewWalletOutcome written) {
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    // A stored recovery phrase is never replaced, even when it could not be shown.
    const std::optional<QString> storedPhrase = co_await record.secureStore_->read(kMnemonicKey);
    if (storedPhrase) {
        co_return NewWalletResult{NewWalletOutcome::AlreadyStored, {}};
    }
    // This check follows the phrase check because a readable wallet normally has both phrase and
    // marker, and would otherwise be reported as locked.
    if (record.hasMarker()) {
        co_return NewWalletResult{NewWalletOutcome::StoreLocked, {}};
    }
    // The texts are made before the first write, so an invalid phrase or a signing failure leaves
    // the store untouched. They are also made after both refusals, so a bad phrase is not even
    // examined while a wallet is stored.
    const WalletTexts texts = newTexts();
    // Comparing against empty texts makes all five count as changed.
    co_await record.writeChangedTexts(texts, WalletTexts{});
    record.mark(texts.publicAddress);
    co_return NewWalletResult{written, texts};
}

QCoro::Task<QString> WalletRecord::readPrivateKeyOf(WalletRecord record) {
    // The anchored pattern must match the whole text, so a key with a trailing line break is
    // refused.
    static const QRegularExpression keyForm(
        QRegularExpression::anchoredPattern(QStringLiteral("(0x)?[0-9a-fA-F]{64}")));
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    try {
        const std::optional<QString> key = co_await record.secureStore_->read(kPrivateKeyKey);
        co_return crypto::PrivateKey::fromHex(checkedText(key, kPrivateKeyKey, keyForm)).hex();
    } catch (const std::exception& e) {
        diagnostic(QStringLiteral("No se pudo cargar la clave: ") + QString::fromUtf8(e.what()));
    }
    // Store, form and key errors all end in this one message; the cause goes only to the
    // diagnostic.
    throw std::runtime_error(kCredentialsFailure.toStdString());
}

QCoro::Task<> WalletRecord::clearRecord(WalletRecord record) {
    const AsyncLock::Guard turn = co_await walletStoreTurns().acquire();
    // If a removal throws, the marker is still set, so new wallets stay refused until a later
    // clear completes.
    for (const auto& [key, text] : walletKeys()) {
        co_await record.secureStore_->remove(key);
    }
    co_await record.secureStore_->remove(PaymentBook::kHashesKey);
    co_await record.secureStore_->remove(PaymentBook::kUnreadableHashesKey);
    // Preferences have no removal; an empty list is no marker.
    record.preferences_->setStringList(kWalletMarkerKey, {});
}

QCoro::Task<WalletTexts> WalletRecord::readTexts() const {
    WalletTexts texts;
    for (const auto& [key, text] : walletKeys()) {
        texts.*text = co_await secureStore_->read(key);
    }
    co_return texts;
}

QCoro::Task<> WalletRecord::writeChangedTexts(WalletTexts texts, WalletTexts stored) const {
    for (const auto& [key, text] : walletKeys()) {
        // An absent text is skipped, so this never removes a key.
        if (texts.*text && texts.*text != stored.*text) {
            co_await secureStore_->write(key, *(texts.*text));
        }
    }
}

bool WalletRecord::hasMarker() const {
    const std::optional<QStringList> marker = preferences_->stringList(kWalletMarkerKey);
    return marker && !marker->isEmpty();
}

void WalletRecord::mark(const std::optional<QString>& address) const {
    // Without an address an existing marker is left alone, and an unchanged one is not rewritten.
    if (address && preferences_->stringList(kWalletMarkerKey) != QStringList{*address}) {
        preferences_->setStringList(kWalletMarkerKey, {*address});
    }
}

} // namespace cascalux::game
