/*
 * Reads logs over a long block range in pieces a node will accept, halving the piece whenever the
 * node refuses it as too large. walkRanges does the work: Remaining picks each range and drops it
 * once answered, and a handler may stop the walk early. getNewestLogRange uses that stop to read a
 * single range, and walkNewestLogRanges repeats it downwards with a handler that is itself
 * awaited.
 */
#include "platform/chain/get_logs_chunked.h"

#include <QPointer>

namespace cascalux::chain {

namespace {

void checkArguments(quint64 fromBlock, quint64 toBlock, quint64 maxSpan) {
    if (fromBlock > toBlock) {
        throw ChainError::invalidArgument(
            QStringLiteral("block range %1 to %2 runs backwards").arg(fromBlock).arg(toBlock));
    }
    // With a span of 0, next() would give ranges whose end lies before their start.
    if (maxSpan == 0) {
        throw ChainError::invalidArgument(QStringLiteral("a log range spans at least one block"));
    }
}

// The blocks still to walk, from and to included, and the next range of at most span of them.
struct Remaining {
    quint64 from = 0;
    quint64 to = 0;

    std::pair<quint64, quint64> next(quint64 span, LogWalk walk) const {
        // Compares the difference, not the block count, since to - from + 1 would wrap to 0 for
        // the full quint64 range.
        if (to - from < span) {
            return {from, to};
        }
        // Blocks 100 to 349 with span 100, newest first, give 250-349, 150-249 and then 100-149.
        return walk == LogWalk::NewestFirst ? std::pair(to - span + 1, to)
                                            : std::pair(from, from + span - 1);
    }

    // False when the range was the last one.
    bool drop(quint64 lower, quint64 upper) {
        // Ending here first keeps the steps below from wrapping: upper + 1 is reached only when
        // upper < to, and lower - 1 only when lower > from.
        if (lower == from && upper == to) {
            return false;
        }
        if (lower == from) {
            from = upper + 1;
        } else {
            to = lower - 1;
        }
        return true;
    }
};

QCoro::Task<QList<Log>> walkRanges(QPointer<ChainClient> client, LogFilter filter,
                                   quint64 fromBlock, quint64 toBlock, quint64 maxSpan,
                                   LogRangeHandler onRange, TimeLimit limit, LogWalk walk) {
    checkArguments(fromBlock, toBlock, maxSpan);
    QList<Log> found;
    quint64 span = maxSpan;
    Remaining remaining{fromBlock, toBlock};
    quint64 covered = 0;
    for (;;) {
        // Checked before each request, because the client may have been destroyed during the last
        // wait or by the handler.
        if (!client) {
            throw ChainError::closed();
        }
        const auto [lower, upper] = remaining.next(span, walk);
        filter.fromBlock = lower;
        filter.toBlock = upper;
        // Stays empty only after a refusal; an answer without logs is still an answer and moves
        // the walk on.
        std::optional<QList<Log>> logs;
        try {
            logs = co_await client->getLogs(filter, limit);
        } catch (const ChainError& error) {
            // A single block cannot be split further, so its refusal goes to the caller like any
            // other error.
            if (lower == upper || !isRangeRefusal(error)) {
                throw;
            }
        }
        if (!logs) {
            // Halves the range really asked for: with span 1000 but 300 blocks left, the next try
            // is 150. Nothing was dropped, so the same end is tried again, and the smaller span
            // stays for the rest of the walk.
            span = (upper - lower + 1) / 2;
            continue;
        }
        found.append(*logs);
        covered += upper - lower + 1;
        if ((onRange && !onRange(covered, *logs)) || !remaining.drop(lower, upper)) {
            co_return found;
        }
    }
}

} // namespace

bool isRangeRefusal(const ChainError& error) {
    // An error reply with revert data has kind Revert, so it never counts as a refusal, whatever
    // its message says.
    if (error.kind() != ChainError::Kind::Rpc) {
        return false;
    }
    const QString message = error.message().toLower();
    return error.code() == -32005 || message.contains(QLatin1String("limit exceeded")) ||
           message.contains(QLatin1String("range")) || message.contains(QLatin1String("too large"));
}

QCoro::Task<QList<Log>> getLogsChunked(ChainClient& client, LogFilter filter, quint64 fromBlock,
                                       quint64 toBlock, quint64 maxSpan, LogRangeHandler onRange,
                                       TimeLimit limit, LogWalk walk) {
    return walkRanges(&client, std::move(filter), fromBlock, toBlock, maxSpan, std::move(onRange),
                      limit, walk);
}

QCoro::Task<NewestLogRange> getNewestLogRange(ChainClient& client, LogFilter filter,
                                              quint64 fromBlock, quint64 toBlock, quint64 span,
                                              TimeLimit limit) {
    // The walk answers one range (halved while the node refuses it) and stops there.
    quint64 covered = 0;
    const LogRangeHandler stopAfterOne = [&covered](quint64 blocks, const QList<Log>&) {
        covered = blocks;
        return false;
    };
    QCoro::Task<QList<Log>> walk =
        getLogsChunked(client, std::move(filter), fromBlock, toBlock, span, stopAfterOne, limit);
    QList<Log> logs = co_await std::move(walk);
    // Counts back from toBlock: if 200 blocks up to 999 are refused and 100 are answered, the
    // range starts at 900.
    co_return NewestLogRange{std::move(logs), toBlock - covered + 1};
}

QCoro::Task<> walkNewestLogRanges(ChainClient& client, LogFilter filter, quint64 fromBlock,
                                  quint64 toBlock, quint64 maxSpan, NewestLogRangeHandler onRange,
                                  TimeLimit limit) {
    quint64 upper = toBlock;
    quint64 span = maxSpan;
    // A range that starts above its end finishes at once without a request, where getLogsChunked
    // throws.
    while (fromBlock <= upper) {
        QCoro::Task<NewestLogRange> reading =
            getNewestLogRange(client, filter, fromBlock, upper, span, limit);
        NewestLogRange range = co_await std::move(reading);
        const quint64 lower = range.fromBlock;
        // Carries the answered size into the next reading, so a size the node has just refused is
        // not tried again.
        span = upper - lower + 1;
        QCoro::Task<bool> taking = onRange(std::move(range), upper);
        const bool goOn = co_await std::move(taking);
        // Stopping at fromBlock also keeps lower - 1 from wrapping when the walk reaches block 0.
        if (!goOn || lower == fromBlock) {
            co_return;
        }
        upper = lower - 1;
    }
}

} // namespace cascalux::chain
