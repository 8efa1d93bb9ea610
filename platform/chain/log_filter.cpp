/*
 * Checks a log filter and writes it as the JSON object a node takes.
 */
#include "platform/chain/log_filter.h"

#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/units.h"

#include <QJsonArray>

namespace cascalux::chain {

namespace {

constexpr qsizetype maxIndexedTopics = 3;

// Topic 0, then each wanted value or null for "any"; trailing "any" positions are left out.
QJsonArray topicsOf(const LogFilter& filter) {
    // Counted before the trailing "any" positions are dropped, so a fourth position is refused
    // even when it matches any value.
    if (filter.indexedTopics.size() > maxIndexedTopics) {
        throw ChainError::invalidArgument(QStringLiteral("a log has at most three indexed topics"));
    }
    QJsonArray topics{checkedHash(filter.topic0)};
    qsizetype used = filter.indexedTopics.size();
    // Topics match by position, so an "any" before a wanted value has to stay as null. For {any,
    // B, any} used falls from 3 to 2, and the list becomes topic 0, null, B.
    while (used > 0 && !filter.indexedTopics[used - 1]) {
        --used;
    }
    for (qsizetype i = 0; i < used; ++i) {
        const auto& topic = filter.indexedTopics[i];
        topics.append(topic ? QJsonValue(checkedHash(*topic)) : QJsonValue(QJsonValue::Null));
    }
    return topics;
}

} // namespace

QJsonObject LogFilter::toJson() const {
    // Compared only when both ends are given; equal ends pass and select a single block.
    if (fromBlock && toBlock && *fromBlock > *toBlock) {
        throw ChainError::invalidArgument(
            QStringLiteral("block range %1 to %2 runs backwards").arg(*fromBlock).arg(*toBlock));
    }
    QJsonObject filter{{QStringLiteral("address"), checkedAddress(address)},
                       {QStringLiteral("topics"), topicsOf(*this)},
                       {QStringLiteral("fromBlock"),
                        fromBlock ? toQuantity(*fromBlock) : QStringLiteral("latest")}};
    if (toBlock) {
        filter.insert(QStringLiteral("toBlock"), toQuantity(*toBlock));
    }
    return filter;
}

} // namespace cascalux::chain
