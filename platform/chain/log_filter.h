#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace cascalux::chain {

// Which logs to select: those of one contract with one topic 0 (the event's signature hash),
// optionally with given values of the indexed topics, within a block range. The same filter
// serves eth_getLogs and node-side filters (eth_newFilter). Contract::eventFilter builds one
// from an event's name and indexed values.
struct LogFilter {
    QString address; // "0x" + 40 hex digits
    QString topic0;  // "0x" + 64 hex digits
    // Wanted values of topics 1, 2 and 3, in that order, each "0x" + 64 hex digits;
    // std::nullopt matches any value, and so do the positions left out.
    QList<std::optional<QString>> indexedTopics;
    // First and last block, both included. Without fromBlock the range starts at the node's
    // latest block; without toBlock it ends there.
    std::optional<quint64> fromBlock;
    std::optional<quint64> toBlock;

    // The JSON-RPC filter object. Throws ChainError (InvalidArgument) for a malformed address or
    // topic, more than three indexed topics, or fromBlock after toBlock.
    QJsonObject toJson() const;
};

} // namespace cascalux::chain
