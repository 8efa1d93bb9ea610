#include "platform/chain/get_logs_chunked.h"

#include <QPointer>

namespace cascalux::chain {

namespace {

void checkArguments(quint64 fromBlock, quint64 toBlock, quint64 maxSpan) {
    if (fromBlock > toBlock) {
        throw ChainError::invalidArgument(
            QStringLiteral("block range %1 to %2 runs backwards").arg(fromBlock).arg(toBlock));
    }
    if (maxSpan == 0) {
        throw ChainError::invalidArgument(QStringLiteral("a log range spans at least one block"));
    }
}

// The lowest block of the range of at most span blocks that ends at upper, not below fromBlock.
quint64 rangeStart(quint64 fromBlock, quint64 upper, quint64 span) {
    return upper - fromBlock >= span ? upper - span + 1 : fromBlock;
}

QCoro::Task<QList<Log>> walkRanges(QPointer<ChainClient> client, LogFilter filter,
                                   quint64 fromBlock, quint64 toBlock, quint64 maxSpan,
                                   LogRangeHandler onRange, TimeLimit limit) {
    checkArguments(fromBlock, toBlock, maxSpan);
    QList<Log> found;
    quint64 span = maxSpan;
    quint64 upper = toBlock;
    quint64 covered = 0;
    for (;;) {
        if (!client) {
            throw ChainError::closed();
        }
        const quint64 lower = rangeStart(fromBlock, upper, span);
        filter.fromBlock = lower;
        filter.toBlock = upper;
        std::optional<QList<Log>> logs;
        try {
            logs = co_await client->getLogs(filter, limit);
        } catch (const ChainError& error) {
            if (lower == upper || !isRangeRefusal(error)) {
                throw;
            }
        }
        if (!logs) {
            span = (upper - lower + 1) / 2;
            continue;
        }
        found.append(*logs);
        covered += upper - lower + 1;
        if ((onRange && !onRange(covered, *logs)) || lower == fromBlock) {
            co_return found;
        }
        upper = lower - 1;
    }
}

} // namespace

bool isRangeRefusal(const ChainError& error) {
    if (error.kind() != ChainError::Kind::Rpc) {
        return false;
    }
    const QString message = error.message().toLower();
    return error.code() == -32005 || message.contains(QLatin1String("limit exceeded")) ||
           message.contains(QLatin1String("range")) || message.contains(QLatin1String("too large"));
}

QCoro::Task<QList<Log>> getLogsChunked(ChainClient& client, LogFilter filter, quint64 fromBlock,
                                       quint64 toBlock, quint64 maxSpan, LogRangeHandler onRange,
                                       TimeLimit limit) {
    return walkRanges(&client, std::move(filter), fromBlock, toBlock, maxSpan, std::move(onRange),
                      limit);
}

} // namespace cascalux::chain
