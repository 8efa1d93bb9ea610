#pragma once

#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "platform/chain/chain_client.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace cascalux::game {
class PaymentBook;
} // namespace cascalux::game

namespace cascalux::nido {

// The bounds of a search for the wallet's payment hashes on the chain.
struct HashRecoveryLimits {
    // The blocks of one eth_getLogs at most; a range the node refuses is halved.
    quint64 maxSpan = 5000;
    // Each eth_blockNumber and eth_getLogs.
    std::chrono::milliseconds requestLimit{20000};
    // Each hashesUsados.
    std::chrono::milliseconds hashCallLimit{3000};
};

// What the search has done so far, and how it ended.
struct HashRecoveryStatus {
    enum class Stage { Searching, Done, Cancelled, Failed };

    Stage stage = Stage::Searching;
    // The blocks searched: from the contract's deployment to the latest block at the start
    // (known once the node has said it).
    quint64 firstBlock = 0;
    std::optional<quint64> lastBlock;
    // The oldest block searched so far: the walk goes from the newest block down.
    std::optional<quint64> reachedBlock;
    quint64 blocksSearched = 0;
    // Per nest, the hashes put in its list.
    QMap<int, int> recovered;
    // Hashes of the wallet the contract could not be asked about (kept out of the lists).
    int unchecked = 0;
    // Some recovered hash could not be written; it stays in memory and is written again later.
    bool unsaved = false;
    // Failed: whether the node refuses log searches at all, and the failure's text.
    bool logsRefused = false;
    QString failure;

    int recoveredTotal() const;
    // The share of the blocks searched, 0 to 1.
    double fraction() const;
    bool ended() const { return stage != Stage::Searching; }
};

// Searches the chain for the wallet's payment hashes: the game contract's HashGenerado logs whose
// payer is the wallet, from the contract's deployment block to the latest one, newest range
// first, one range at a time. Every hash of such a log that the contract does not report spent
// and its nest's list does not hold goes into the list (through the payment book), so a wiped or
// archived list comes back. Only logs of our contract with the wallet as payer count.
//
// start() runs it once; cancel() ends it at once, keeping what it already put in the lists.
// Every change of the status emits changed(). Destroying it ends the search quietly.
class HashRecovery : public QObject {
    Q_OBJECT

public:
    HashRecovery(std::shared_ptr<chain::ChainClient> client, game::GameContract contract,
                 std::shared_ptr<game::PaymentBook> book, QString address, quint64 deploymentBlock,
                 HashRecoveryLimits limits, QObject* parent = nullptr);
    ~HashRecovery() override;

    const HashRecoveryStatus& status() const { return status_; }

    void start();
    void cancel();

signals:
    void changed();

private:
    QCoro::Task<> run();
    QCoro::Task<> keepUnspent(QList<chain::Log> logs);
    // False when the hash is spent or the check failed (counted as unchecked).
    QCoro::Task<bool> isUnspent(QString hash);
    void fail(const QString& failure, bool logsRefused);
    void finish(HashRecoveryStatus::Stage stage);

    game::Lifetime lifetime_;
    std::shared_ptr<chain::ChainClient> client_;
    game::GameContract contract_;
    std::shared_ptr<game::PaymentBook> book_;
    QString address_;
    HashRecoveryLimits limits_;
    HashRecoveryStatus status_;
    bool started_ = false;
};

} // namespace cascalux::nido
