/*
 * Settles the last block of a log query, asking the node for its latest when the caller gives
 * none, and hands the range to getLogsChunked.
 */
#include "app/screens/incubadora/draw_log_query.h"

#include "platform/chain/chain_error.h"

namespace cascalux::incubadora {

QCoro::Task<QList<chain::Log>> drawLogs(QPointer<chain::ChainClient> client,
                                        chain::LogFilter filter, quint64 fromBlock,
                                        std::optional<quint64> toBlock, quint64 maxSpan,
                                        chain::LogRangeHandler onRange, chain::TimeLimit limit,
                                        chain::LogWalk walk) {
    if (!client) {
        throw chain::ChainError::closed();
    }
    quint64 lastBlock = 0;
    if (toBlock) {
        lastBlock = *toBlock;
    } else {
        lastBlock = co_await client->blockNumber(limit);
        // The client can be destroyed while the block number is awaited, so the pointer is checked
        // again before its next use.
        if (!client) {
            throw chain::ChainError::closed();
        }
    }
    // A start of 120 with a latest block of 118 gives an empty list without a log request.
    if (fromBlock > lastBlock) {
        co_return QList<chain::Log>();
    }
    co_return co_await chain::getLogsChunked(*client, std::move(filter), fromBlock, lastBlock,
                                             maxSpan, std::move(onRange), limit, walk);
}

} // namespace cascalux::incubadora
