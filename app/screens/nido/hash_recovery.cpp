/*
 * Walks the contract's HashGenerado logs from the newest block down and puts the wallet's unspent
 * payment hashes back into the payment book. run() asks for the latest block and gives
 * walkNewestLogRanges a callback; the callback passes the logs of a range to keepUnspent, which
 * asks isUnspent about the candidates. These coroutines share status_, and changed() tells
 * listeners when to read it again. A wait can outlast cancel() or the object itself, so after one
 * the code tests its lifetime guard, and where it matters status_.ended(), before going on.
 */
#include "app/screens/nido/hash_recovery.h"

#include "app/game/diagnostic.h"
#include "app/game/payment_book.h"
#include "app/game/payment_hashes.h"
#include "platform/chain/get_logs_chunked.h"
#include "platform/crypto/hex.h"

#include <algorithm>

namespace cascalux::nido {

namespace {

// Stored entries are trimmed and letter case is ignored, so a stored " 0xAB" matches "0xab"; the
// hash asked about is taken as it is.
bool listed(const QStringList& hashes, const QString& hash) {
    return std::any_of(hashes.begin(), hashes.end(), [&](const QString& stored) {
        return stored.trimmed().compare(hash, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

int HashRecoveryStatus::recoveredTotal() const {
    int total = 0;
    for (int count : recovered) {
        total += count;
    }
    return total;
}

// Both ends count: blocks 100 to 199 are 100 blocks, and 25 searched give 0.25. A latest block
// below the first one gives 1.0, which avoids both the unsigned wrap-around and a division by
// zero.
double HashRecoveryStatus::fraction() const {
    if (!lastBlock) {
        return 0.0;
    }
    const quint64 blocks = *lastBlock >= firstBlock ? *lastBlock - firstBlock + 1 : 0;
    return blocks == 0 ? 1.0 : double(blocksSearched) / double(blocks);
}

// The address is lower-cased because keepUnspent compares it with the event's payer by plain
// inequality.
HashRecovery::HashRecovery(std::shared_ptr<chain::ChainClient> client, game::GameContract contract,
                           std::shared_ptr<game::PaymentBook> book, QString address,
                           quint64 deploymentBlock, HashRecoveryLimits limits, QObject* parent)
    : QObject(parent)
    , client_(std::move(client))
    , contract_(std::move(contract))
    , book_(std::move(book))
    , address_(address.toLower())
    , limits_(limits) {
    status_.firstBlock = deploymentBlock;
}

HashRecovery::~HashRecovery() {
    // Suspended coroutines hold guards of this lifetime; once it has ended they leave without
    // touching the members.
    lifetime_.end();
}

void HashRecovery::start() {
    if (std::exchange(started_, true)) {
        return;
    }
    run();
}

void HashRecovery::cancel() {
    // The first ending stands: a search already Done or Failed does not become Cancelled.
    if (status_.ended()) {
        return;
    }
    finish(HashRecoveryStatus::Stage::Cancelled);
}

void HashRecovery::finish(HashRecoveryStatus::Stage stage) {
    status_.stage = stage;
    emit changed();
}

// Started and not awaited: it catches its own failures.
QCoro::Task<> HashRecovery::run() {
    // The guard lives in the coroutine's own frame, so it can still be read after the object has
    // gone.
    const auto alive = lifetime_.guard();
    try {
        if (!client_) {
            throw chain::ChainError::closed();
        }
        const quint64 latest = co_await client_->blockNumber(limits_.requestLimit);
        if (!alive || status_.ended()) {
            co_return;
        }
        status_.lastBlock = latest;
        emit changed();
        const auto searchRange = [this, alive](chain::NewestLogRange range,
                                               quint64 toBlock) -> QCoro::Task<bool> {
            if (!alive || status_.ended()) {
                co_return false;
            }
            QCoro::Task<> keeping = keepUnspent(std::move(range.logs));
            co_await std::move(keeping);
            // A range is counted after its hashes have been dealt with, so one cut short by
            // cancel() does not show as searched.
            if (!alive || status_.ended()) {
                co_return false;
            }
            status_.reachedBlock = range.fromBlock;
            // Both ends belong to the range: 5001 to 10000 adds 5000 blocks.
            status_.blocksSearched += toBlock - range.fromBlock + 1;
            emit changed();
            co_return true;
        };
        QCoro::Task<> walk = chain::walkNewestLogRanges(
            *client_, contract_.hashGeneradoFilter(address_), status_.firstBlock, latest,
            limits_.maxSpan, searchRange, limits_.requestLimit);
        co_await std::move(walk);
        // The walk also returns after a cancel, and that must not be turned into Done.
        if (!alive || status_.ended()) {
            co_return;
        }
        finish(HashRecoveryStatus::Stage::Done);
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

void HashRecovery::fail(const QString& failure, bool logsRefused) {
    game::diagnostic(QStringLiteral("❌ Error buscando Hashes en la Blockchain: ") + failure);
    // A failure that arrives after the end is logged but leaves the stage alone. Otherwise the
    // text and the refusal flag are set before finish() emits, so listeners see them together with
    // Failed.
    if (status_.ended()) {
        return;
    }
    status_.failure = failure;
    status_.logsRefused = logsRefused;
    finish(HashRecoveryStatus::Stage::Failed);
}

QCoro::Task<> HashRecovery::keepUnspent(QList<chain::Log> logs) {
    const auto alive = lifetime_.guard();
    for (const game::HashGenerado& event : contract_.hashGenerados(logs)) {
        // The range is tested before the narrowing to int, so a huge nest number cannot be cut
        // down to a valid one; 0 marks an event to skip.
        const int nido = event.nido >= 1 && event.nido <= 3 ? int(event.nido) : 0;
        if (event.jugador != address_ || nido == 0 ||
            listed(book_->hashesOf(nido), event.hashPago)) {
            continue;
        }
        const bool unspent = co_await isUnspent(event.hashPago);
        if (!alive || status_.ended()) {
            co_return;
        }
        // The list is looked at again because it may have gained this hash while the contract was
        // being asked.
        if (!unspent || listed(book_->hashesOf(nido), event.hashPago)) {
            continue;
        }
        // The book holds the hash as soon as it is asked to: it counts as found even when the
        // search ends during the write.
        auto write = book_->addHash(nido, event.hashPago);
        status_.recovered[nido] += 1;
        emit changed();
        const bool saved = co_await std::move(write);
        // The end of the search is not tested yet: a write that fails after a cancel must still
        // set unsaved.
        if (!alive) {
            co_return;
        }
        if (!saved) {
            status_.unsaved = true;
            emit changed();
        }
        if (status_.ended()) {
            co_return;
        }
    }
}

QCoro::Task<bool> HashRecovery::isUnspent(QString hash) {
    const auto alive = lifetime_.guard();
    try {
        const bool spent = co_await contract_.hashesUsados(*client_, crypto::hexToBytes(hash),
                                                           limits_.hashCallLimit);
        co_return !spent;
    } catch (...) {
        game::diagnostic(QStringLiteral("❌ Error verificando un Hash recuperado: ") +
                         game::failureText(std::current_exception()));
        // The hash stays out of the list like a spent one, but is counted so that the player can
        // be told to search again.
        if (alive && !status_.ended()) {
            status_.unchecked += 1;
        }
        co_return false;
    }
}

} // namespace cascalux::nido
