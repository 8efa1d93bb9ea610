#pragma once

#include "app/game/payment_hashes.h"
#include "platform/store/secure_store.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace cascalux::game {

// A payment sent (or about to be) whose payment hash is not yet stored.
struct PendingPayment {
    int nido = 0;
    QString contract;        // "0x" + 40 lower-case hexadecimal digits
    QString transactionHash; // the signed transaction's hash, known before the send
    qint64 timeMs = 0;

    friend bool operator==(const PendingPayment&, const PendingPayment&) = default;
};

// A basket entry sent (or about to be) whose incubator has not opened yet.
struct PendingEntry {
    int nido = 0;
    int canasta = 0;
    QString paymentHash;
    QString transactionHash;
    QString contract;
    qint64 timeMs = 0;

    friend bool operator==(const PendingEntry&, const PendingEntry&) = default;
};

// A basket entry the chain confirmed, with the player's number: kept for ever, for the player's
// history.
struct EnteredBasket {
    int nido = 0;
    int canasta = 0;
    qint64 numero = 0;
    quint64 bloque = 0;
    QString transactionHash;
    QString contract;
    qint64 timeMs = 0;

    friend bool operator==(const EnteredBasket&, const EnteredBasket&) = default;
};

// A withdrawal sent (or about to be) whose receipt has not been seen yet.
struct PendingWithdrawal {
    QString to;              // "0x" + 40 hexadecimal digits, in checksum case
    QString amountWei;       // decimal digits, no leading zero
    QString transactionHash; // the signed transaction's hash, known before the send
    qint64 timeMs = 0;

    friend bool operator==(const PendingWithdrawal&, const PendingWithdrawal&) = default;
};

// A stored text that left a nest's list: spent on a node's word, or not a payment hash at all.
// Kept for ever; the recovery search puts a hash back when the contract says it is unspent.
struct ArchivedHash {
    int nido = 0;
    QString hash;
    qint64 timeMs = 0;

    friend bool operator==(const ArchivedHash&, const ArchivedHash&) = default;
};

// The wallet's money bookkeeping: the payment hashes per nest, the archive of the ones that
// left a list, and the journals written before a transaction is sent (payments, basket entries,
// withdrawals). Each lives under its own secure-store key; every change reads the key again,
// changes it and writes it back, taking turns with the wallet record, so two books (the nest
// screen's and a payment that outlived it) never lose each other's changes. Nothing here deletes a
// hash.
//
// The book also keeps the hash lists in memory for the screen that shows them. A hash in hand is
// kept in memory even when its write fails; it is then written again with the next change of the
// lists, or by saveUnsaved().
//
// Shared by the screen's state and its flows (std::shared_ptr): a flow that outlives its screen
// goes on writing through its copy; changed() reaches only receivers still alive.
class PaymentBook : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // milliseconds since 1970-01-01 UTC

    static inline const QString kHashesKey = QStringLiteral("paymentHashes");
    static inline const QString kArchiveKey = QStringLiteral("paymentHashesArchive");
    static inline const QString kPendingPaymentsKey = QStringLiteral("pendingPayments");
    static inline const QString kPendingEntriesKey = QStringLiteral("pendingEntries");
    static inline const QString kEnteredBasketsKey = QStringLiteral("enteredBaskets");
    static inline const QString kPendingWithdrawalsKey = QStringLiteral("pendingWithdrawals");
    // Where hash lists that could not be read are kept, one a line.
    static inline const QString kUnreadableHashesKey = QStringLiteral("paymentHashesUnreadable");

    PaymentBook(std::shared_ptr<store::SecureStore> secureStore, Clock clockMs);

    // ---- The lists in memory ----
    const PaymentHashes& hashes() const { return hashes_; }
    QStringList hashesOf(int nido) const { return hashes_.value(nido); }
    // Hashes held in memory whose write has not succeeded yet.
    bool hasUnsavedHashes() const { return !unsaved_.isEmpty(); }
    bool isUnsaved(const QString& hash) const { return unsaved_.contains(hash); }
    // The lists as loaded with the wallet record (unsaved hashes stay on top).
    void setLoadedHashes(const PaymentHashes& hashes);
    void clearMemory();

    // ---- Hashes ----
    // Keeps the hash in the nest's list at once (once: a hash already listed is not doubled),
    // then stores it. False when the write failed: the hash stays in memory, unsaved.
    QCoro::Task<bool> addHash(int nido, QString hash);
    // Moves the texts out of the nest's list into the archive, in memory and in the store.
    // Throws when the store fails; memory has changed all the same.
    QCoro::Task<> archiveHashes(int nido, QStringList texts);
    // Writes the unsaved hashes; true when none is left unsaved.
    QCoro::Task<bool> saveUnsaved();
    // The stored archive, oldest first.
    QCoro::Task<QList<ArchivedHash>> archive() const;

    // ---- Journals ----
    // Throw when the store fails: a transaction whose record could not be written is not sent.
    QCoro::Task<> recordPayment(PendingPayment payment);
    QCoro::Task<> dropPayment(QString transactionHash);
    QCoro::Task<QList<PendingPayment>> pendingPayments() const;

    QCoro::Task<> recordEntry(PendingEntry entry);
    QCoro::Task<> dropEntry(QString transactionHash);
    QCoro::Task<QList<PendingEntry>> pendingEntries() const;
    // A confirmed entry leaves the journal for the kept list of entries (once per transaction).
    QCoro::Task<> keepEntry(EnteredBasket entry);
    // The kept entries, oldest first.
    QCoro::Task<QList<EnteredBasket>> enteredBaskets() const;

    QCoro::Task<> recordWithdrawal(PendingWithdrawal withdrawal);
    QCoro::Task<> dropWithdrawal(QString transactionHash);
    QCoro::Task<QList<PendingWithdrawal>> pendingWithdrawals() const;

    qint64 now() const { return clockMs_(); }

    // The stored lists; an unreadable text reads as no hashes and is kept aside. The caller
    // holds the wallet store's turn.
    static QCoro::Task<PaymentHashes> readStoredHashes(store::SecureStore& store);

signals:
    // The lists in memory changed.
    void changed();

private:
    // A stored list of records: one added, the ones of a transaction removed, all read.
    QCoro::Task<> appendRecord(QString key, QJsonObject record);
    QCoro::Task<> dropRecord(QString key, QString transactionHash);
    QCoro::Task<QJsonArray> records(QString key) const;
    static QCoro::Task<> keepUnreadableHashes(store::SecureStore& store, QString text);

    std::shared_ptr<store::SecureStore> secureStore_;
    Clock clockMs_;
    PaymentHashes hashes_;
    // Hash -> nest, for the hashes whose write failed.
    QMap<QString, int> unsaved_;
};

} // namespace cascalux::game
