#pragma once

#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/screens/historial/historial_row.h"
#include "platform/chain/chain_client.h"

#include <QMap>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

namespace cascalux::historial {

// The bounds of a reading of the wallet's history from the chain.
struct HistorialLimits {
    // The blocks of one eth_getLogs at most; a range the node refuses is halved.
    quint64 maxSpan = 5000;
    // Each request.
    std::chrono::milliseconds requestLimit{20000};
};

// What the reading has done so far, and how it ended.
struct HistorialLoadStatus {
    enum class Stage { Reading, Done, Cancelled, Failed };

    Stage stage = Stage::Reading;
    // The blocks to read: from firstBlock to the latest block at the start (once the node has
    // said it; none to read when it is below firstBlock).
    quint64 firstBlock = 0;
    std::optional<quint64> lastBlock;
    quint64 blocksRead = 0;
    // The rows of the blocks read, in no particular order.
    QList<HistorialRow> rows;
    // Failed: whether the node refuses log searches at all, and the failure's text.
    bool logsRefused = false;
    QString failure;

    // The share of the blocks read, 0 to 1.
    double fraction() const;
    bool ended() const { return stage != Stage::Reading; }
};

// Reads the wallet's history from the chain, from firstBlock to the latest block, newest range
// first, with the recovery search's chunked log queries: per range the wallet's HashGenerado
// logs (payer), then its GanadorDeclarado, Reembolsado and PagoFallido logs, each made a row
// with its block's time, a payment's amount (its transaction's value) and a prize (90 % of the
// ten entries of its nest). Only logs of our contract that name the wallet count.
//
// start() runs it once; cancel() ends it at once. Every change of the status emits changed().
// Destroying it ends the reading quietly.
class HistorialLoad : public QObject {
    Q_OBJECT

public:
    HistorialLoad(std::shared_ptr<chain::ChainClient> client, game::GameContract contract,
                  QString wallet, quint64 firstBlock, HistorialLimits limits,
                  QObject* parent = nullptr);
    ~HistorialLoad() override;

    const HistorialLoadStatus& status() const { return status_; }

    void start();
    void cancel();

signals:
    void changed();

private:
    QCoro::Task<> run();
    // The rows of the blocks from lower to upper: the payer logs are given, the others asked.
    QCoro::Task<QList<HistorialRow>> rowsOf(QList<chain::Log> logs, quint64 lower, quint64 upper);
    // Fills the amounts and dates the logs do not carry.
    QCoro::Task<> complete(QList<HistorialRow>& rows);
    QCoro::Task<quint64> timeOf(quint64 block);
    QCoro::Task<Wei> premioOf(int nido);
    void fail(const QString& failure, bool logsRefused);
    void finish(HistorialLoadStatus::Stage stage);

    game::Lifetime lifetime_;
    std::shared_ptr<chain::ChainClient> client_;
    game::GameContract contract_;
    QString wallet_;
    HistorialLimits limits_;
    HistorialLoadStatus status_;
    // Read once per reading.
    QMap<quint64, quint64> blockTimes_;
    QMap<int, Wei> premios_;
    bool started_ = false;
};

} // namespace cascalux::historial
