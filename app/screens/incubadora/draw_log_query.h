#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/get_logs_chunked.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

namespace cascalux::incubadora {

// The filter's logs from fromBlock to toBlock, or to the node's latest block (eth_blockNumber)
// when toBlock is absent; nothing when fromBlock lies beyond it. Public endpoints refuse wide
// eth_getLogs ranges, so the blocks are asked for in ranges of at most maxSpan, in the walk's
// order (see getLogsChunked, with onRange to stop early). A client that goes away ends the query
// with a Closed error.
QCoro::Task<QList<chain::Log>> drawLogs(QPointer<chain::ChainClient> client,
                                        chain::LogFilter filter, quint64 fromBlock,
                                        std::optional<quint64> toBlock, quint64 maxSpan,
                                        chain::LogRangeHandler onRange, chain::TimeLimit limit,
                                        chain::LogWalk walk = chain::LogWalk::NewestFirst);

} // namespace cascalux::incubadora
