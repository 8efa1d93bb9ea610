/*
 * Reads one wallet's history from the chain, range by range, and publishes rows and progress
 * through changed(). run() asks for the latest block, then walks the wallet's payment logs; for
 * each range rowsOf() adds the payout logs, turns them into rows and has complete() fill in
 * amounts and dates. Block times and prizes are remembered, so repeats cost no request. After each
 * wait the code tests the lifetime guard before status_, because the object may be gone by then. A
 * load runs once and ends as Done, Failed or Cancelled.
 */
#include "app/screens/historial/historial_load.h"

#include "app/game/diagnostic.h"
#include "platform/chain/get_logs_chunked.h"

namespace cascalux::historial {

namespace {

using Kind = HistorialRow::Kind;
using Stage = HistorialLoadStatus::Stage;

// The winner takes 90 % of the pot of a full basket, ten entries of its nest's price.
constexpr int kPlayersPerBasket = 10;
constexpr int kPrizePercent = 90;

} // namespace

// With firstBlock 100 and lastBlock 299 there are 200 blocks, so 50 read give 0.25. It is 0 until
// the latest block is known, and 1 when that block lies before firstBlock, as nothing is left to
// read.
double HistorialLoadStatus::fraction() const {
    if (!lastBlock) {
        return 0.0;
    }
    const quint64 blocks = *lastBlock >= firstBlock ? *lastBlock - firstBlock + 1 : 0;
    return blocks == 0 ? 1.0 : double(blocksRead) / double(blocks);
}

HistorialLoad::HistorialLoad(std::shared_ptr<chain::ChainClient> client,
                             game::GameContract contract, QString wallet, quint64 firstBlock,
                             HistorialLimits limits, QObject* parent)
    : QObject(parent)
    , client_(std::move(client))
    , contract_(std::move(contract))
    , wallet_(wallet.toLower())
    , limits_(limits) {
    status_.firstBlock = firstBlock;
}

// Ending the lifetime turns the guards held by suspended coroutines false, so they return without
// touching members.
HistorialLoad::~HistorialLoad() {
    lifetime_.end();
}

void HistorialLoad::start() {
    // A second call does nothing, even after a failure or a cancel; reading again takes a new
    // HistorialLoad.
    if (std::exchange(started_, true)) {
        return;
    }
    run();
}

// Requests under way are not interrupted; their results are dropped when the coroutine resumes and
// sees that the load has ended. Rows already published stay.
void HistorialLoad::cancel() {
    if (!status_.ended()) {
        finish(Stage::Cancelled);
    }
}

void HistorialLoad::finish(Stage stage) {
    // The stage is set before the signal, so whoever reacts to changed() already sees the end.
    status_.stage = stage;
    emit changed();
}

// Started and not awaited: it catches its own failures.
QCoro::Task<> HistorialLoad::run() {
    const auto alive = lifetime_.guard();
    try {
        if (!client_) {
            // Thrown inside the try, so a missing client ends as a Failed load like any other
            // chain error.
            throw chain::ChainError::closed();
        }
        const quint64 latest = co_await client_->blockNumber(limits_.requestLimit);
        if (!alive || status_.ended()) {
            co_return;
        }
        status_.lastBlock = latest;
        emit changed();
        const auto readRange = [this, alive](chain::NewestLogRange range,
                                             quint64 toBlock) -> QCoro::Task<bool> {
            if (!alive || status_.ended()) {
                co_return false;
            }
            QCoro::Task<QList<HistorialRow>> reading =
                rowsOf(std::move(range.logs), range.fromBlock, toBlock);
            const QList<HistorialRow> rows = co_await std::move(reading);
            if (!alive || status_.ended()) {
                co_return false;
            }
            status_.rows.append(rows);
            // Both ends count: blocks 100 to 149 add 50. Rows and count change together before the
            // signal, so progress never runs ahead of the rows.
            status_.blocksRead += toBlock - range.fromBlock + 1;
            emit changed();
            co_return true;
        };
        QCoro::Task<> walk = chain::walkNewestLogRanges(
            *client_, contract_.hashGeneradoFilter(wallet_), status_.firstBlock, latest,
            limits_.maxSpan, readRange, limits_.requestLimit);
        co_await std::move(walk);
        if (!alive || status_.ended()) {
            co_return;
        }
        finish(Stage::Done);
    } catch (const chain::ChainError& error) {
        if (alive) {
            fail(error.text(), chain::isRangeRefusal(error));
        }
    } catch (const std::exception& error) {
        if (alive) {
            fail(QString::fromUtf8(error.what()), false);
        }
    }
}

void HistorialLoad::fail(const QString& failure, bool logsRefused) {
    game::diagnostic(QStringLiteral("❌ Error leyendo el historial en la Blockchain: ") + failure);
    // A failure that arrives after a cancel is logged but does not replace the Cancelled stage.
    if (status_.ended()) {
        return;
    }
    status_.failure = failure;
    status_.logsRefused = logsRefused;
    finish(Stage::Failed);
}

QCoro::Task<QList<HistorialRow>> HistorialLoad::rowsOf(QList<chain::Log> logs, quint64 lower,
                                                       quint64 upper) {
    const auto alive = lifetime_.guard();
    // The range is one the node has just answered: the same span serves the other events.
    for (const chain::LogFilter& filter : contract_.payoutFilters(wallet_)) {
        QCoro::Task<QList<chain::Log>> reading = chain::getLogsChunked(
            *client_, filter, lower, upper, upper - lower + 1, {}, limits_.requestLimit);
        const QList<chain::Log> payouts = co_await std::move(reading);
        if (!alive || status_.ended()) {
            co_return {};
        }
        logs.append(payouts);
    }
    QList<HistorialRow> rows = rowsOfLogs(contract_, wallet_, logs);
    // This may return early with rows half filled when the load ends; readRange checks again and
    // discards them.
    co_await complete(rows);
    co_return rows;
}

QCoro::Task<> HistorialLoad::complete(QList<HistorialRow>& rows) {
    const auto alive = lifetime_.guard();
    for (HistorialRow& row : rows) {
        if (row.kind == Kind::Pago) {
            row.monto =
                co_await client_->transactionValue(row.transactionHash, limits_.requestLimit);
        } else if (row.kind == Kind::Premio) {
            // The prize is worked out from the nest's price; refunds and failed payments keep the
            // amount rowsOfLogs() gave them.
            row.monto = co_await premioOf(row.nido);
        }
        if (!alive || status_.ended()) {
            co_return;
        }
        row.fechaSegundos = co_await timeOf(row.bloque);
        if (!alive || status_.ended()) {
            co_return;
        }
    }
}

QCoro::Task<quint64> HistorialLoad::timeOf(quint64 block) {
    const auto alive = lifetime_.guard();
    if (const auto known = blockTimes_.constFind(block); known != blockTimes_.cend()) {
        co_return *known;
    }
    const quint64 time = co_await client_->blockTimestamp(block, limits_.requestLimit);
    if (alive) {
        blockTimes_.insert(block, time);
    }
    co_return time;
}

QCoro::Task<Wei> HistorialLoad::premioOf(int nido) {
    const auto alive = lifetime_.guard();
    if (const auto known = premios_.constFind(nido); known != premios_.cend()) {
        co_return *known;
    }
    const Wei precio = co_await contract_.precioNido(*client_, nido, limits_.requestLimit);
    // Multiplying before dividing matters in whole numbers, where 90 / 100 alone would be 0. A
    // price of 1000 wei gives 1000 * 10 * 90 / 100 = 9000.
    const Wei premio = precio * kPlayersPerBasket * kPrizePercent / 100;
    // Only the store into the cache needs the object alive; the value itself is local and can be
    // returned either way.
    if (alive) {
        premios_.insert(nido, premio);
    }
    co_return premio;
}

} // namespace cascalux::historial
