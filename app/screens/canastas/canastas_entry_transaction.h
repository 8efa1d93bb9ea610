#pragma once

#include "app/game/game_contract.h"
#include "app/game/payment_book.h"
#include "app/screens/canastas/canastas_entry_timings.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/legacy_transaction.h"
#include "platform/chain/signing_guard.h"
#include "platform/chain/sleep.h"
#include "platform/chain/transaction_signer.h"
#include "platform/crypto/private_key.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace cascalux::canastas {

// The entry transaction from its signature to the player number. Its journal record is written
// before the send, and nothing is sent without it. From the send on it runs to its end on what
// it was given, whatever becomes of the screen: a failed receipt or number request is asked
// again until its bound, and an entry not confirmed within the bounds keeps its record, to be
// settled from the chain later.
class CanastasEntryTransaction {
public:
    struct Inputs {
        std::shared_ptr<chain::ChainClient> client;
        game::GameContract contract;
        std::shared_ptr<game::PaymentBook> book;
        crypto::PrivateKey key;
        chain::SigningGuard signingGuard;
        CanastasEntryTimings timings;
        chain::Sleep sleep;
        int nido = 0;
        int canasta = 0;
        // "0x" + 64 hexadecimal digits.
        QString paymentHash;
    };

    enum class Outcome {
        NotRecorded, // the journal record could not be written: nothing was sent
        Entered,     // receipt and number came; the record is still there
        Unconfirmed, // sent, but the bounds passed without a receipt or a number; record kept
    };

    struct Result {
        Outcome outcome = Outcome::NotRecorded;
        QString transactionHash;
        quint64 bloqueEntrada = 0;
        qint64 numeroJugador = 0;
    };

    // Pauses, signs, records, sends and follows. Throws for a failure before the send, a send
    // that the node refused and a reverted receipt; the record of those two is dropped.
    static QCoro::Task<Result> run(Inputs inputs, chain::LegacyTransaction transaction);
    // Drops the entry's journal record; a failure is only logged (the record is then settled
    // from the chain later).
    static QCoro::Task<> dropRecord(std::shared_ptr<game::PaymentBook> book,
                                    QString transactionHash);
    // Moves the confirmed entry's record to the book's kept entries; a failure is only logged
    // (the record is then settled from the chain later).
    static QCoro::Task<> keepRecord(std::shared_ptr<game::PaymentBook> book,
                                    game::EnteredBasket entry);

private:
    explicit CanastasEntryTransaction(Inputs inputs);

    QCoro::Task<Result> signRecordAndSend(chain::LegacyTransaction transaction);
    QCoro::Task<bool> record(const QString& transactionHash);
    QCoro::Task<> send(const chain::SignedTransaction& transaction);
    QCoro::Task<Result> follow(QString transactionHash);
    QCoro::Task<std::optional<chain::Receipt>> waitForReceipt(const QString& transactionHash);
    QCoro::Task<std::optional<qint64>> waitForNumero();

    Inputs in_;
};

} // namespace cascalux::canastas
