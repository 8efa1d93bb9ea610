#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/log.h"
#include "platform/chain/log_filter.h"

#include <QCoroTask>
#include <QList>
#include <functional>

namespace cascalux::chain {

// Called after each range the node answered, with the blocks covered so far (this range
// included) and the logs of that range; returns whether to go on. It runs after a wait: if it
// uses an object that may be gone by then, it checks a guard first.
using LogRangeHandler = std::function<bool(quint64 blocksCovered, const QList<Log>& rangeLogs)>;

// The order in which getLogsChunked walks the block ranges.
enum class LogWalk {
    NewestFirst, // from toBlock down: the latest events first
    OldestFirst, // from fromBlock up: the first event after a known block first
};

// True when the node refused a block range as too large: the JSON-RPC code -32005, or an
// error message that reads (lower-cased) "limit exceeded", "range" or "too large".
bool isRangeRefusal(const ChainError& error);

// eth_getLogs over the blocks fromBlock to toBlock (both included) in ranges of at most maxSpan
// blocks, walking from the newest block down (or, with LogWalk::OldestFirst, from the oldest
// block up); the filter's own block range is replaced.
//
// When the node refuses a range as too large (isRangeRefusal) the range is halved and asked
// again, and the ranges after it keep the smaller span. A refusal of a single block is a real
// failure (public nodes that disable eth_getLogs say "-32005 limit exceeded" even then) and
// reaches the caller, as does every other failure.
//
// Order of the result: ranges newest first, and within each range the logs in the node's order
// (oldest block first). With maxSpan 2 over blocks 1 to 4, logs of blocks 3 and 4 come first
// (3 before 4), then those of 1 and 2 (1 before 2). Walking oldest first, the result is in block
// order.
//
// onRange, when given, runs after each answered range and may stop the walk early by returning
// false: the logs found so far are then returned. Each request is bounded by limit. Destroying
// or closing the client ends the walk with a Closed error. Throws ChainError (InvalidArgument)
// when fromBlock is after toBlock or maxSpan is 0.
QCoro::Task<QList<Log>> getLogsChunked(ChainClient& client, LogFilter filter, quint64 fromBlock,
                                       quint64 toBlock, quint64 maxSpan,
                                       LogRangeHandler onRange = {}, TimeLimit limit = {},
                                       LogWalk walk = LogWalk::NewestFirst);

// The logs of one range at the top of fromBlock to toBlock, and the lowest block of that range.
struct NewestLogRange {
    QList<Log> logs;
    quint64 fromBlock = 0;
};

// The newest range of at most span blocks that ends at toBlock and starts no lower than
// fromBlock, with fewer blocks when the node refuses it (halved as getLogsChunked does). A walk
// from the newest block down asks for one range at a time, going on below the range it got with
// that range's size as its next span, so that the node's limit is learnt once. Throws as
// getLogsChunked does.
QCoro::Task<NewestLogRange> getNewestLogRange(ChainClient& client, LogFilter filter,
                                              quint64 fromBlock, quint64 toBlock, quint64 span,
                                              TimeLimit limit = {});

// Called by walkNewestLogRanges with each range the node answered and the block that range ends
// at; the task's result says whether to go on. It runs after a wait: if it uses an object that
// may be gone by then, it checks a guard first.
using NewestLogRangeHandler =
    std::function<QCoro::Task<bool>(NewestLogRange range, quint64 toBlock)>;

// Walks fromBlock to toBlock from the newest block down, one range at a time as
// getNewestLogRange gives them, and waits for onRange to take each range before asking for the
// next. Ends at fromBlock or when onRange says stop; asks nothing when fromBlock is after
// toBlock. Throws as getNewestLogRange does.
QCoro::Task<> walkNewestLogRanges(ChainClient& client, LogFilter filter, quint64 fromBlock,
                                  quint64 toBlock, quint64 maxSpan, NewestLogRangeHandler onRange,
                                  TimeLimit limit = {});

} // namespace cascalux::chain
