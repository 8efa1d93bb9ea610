/*
 * Ties a parsed ABI to one address and uses the pair to make read calls, pick out the contract's
 * events and build log filters. The ABI supplies encodings and topics, ChainClient carries the
 * call, and AbiCodec turns the answer into values. Names are looked up in the ABI each time, so an
 * unknown function or event throws ChainError.
 */
#include "platform/chain/contract.h"

#include "platform/chain/abi_codec.h"
#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"
#include "platform/crypto/hex.h"

#include <QtDebug>

namespace cascalux::chain {

namespace {

// Owns what it needs, so the contract handle may be gone when the answer arrives.
QCoro::Task<AbiValue::List> decodeWhenAnswered(QCoro::Task<QByteArray> answer,
                                               QList<AbiType> outputTypes) {
    const QByteArray output = co_await std::move(answer);
    co_return AbiCodec::decode(outputTypes, output);
}

// Keeps declaration order, which is also the order of a log's topics after topic 0; eventFilter
// pairs values with types by position.
QList<AbiType> indexedTypes(const AbiEvent& event) {
    QList<AbiType> types;
    for (const AbiParameter& input : event.inputs) {
        if (input.indexed) {
            types.append(input.type);
        }
    }
    return types;
}

// The topic of an indexed value: its 32-byte ABI word.
QString topicOf(const AbiType& type, const AbiValue& value) {
    // For a dynamic type the topic holds a Keccak-256 hash, so a filter on the encoded value would
    // match nothing.
    if (type.isDynamic()) {
        throw ChainError::abi(QStringLiteral("an indexed %1 is filtered by its hash, not its value")
                                  .arg(type.name()));
    }
    return crypto::toHex(AbiCodec::encode({type}, {value}));
}

} // namespace

Contract::Contract(ContractAbi abi, const QString& address)
    : abi_(std::move(abi))
    , address_(checkedAddress(address)) {
}

QCoro::Task<AbiValue::List> Contract::call(ChainClient& client, const QString& function,
                                           const AbiValue::List& arguments, TimeLimit limit,
                                           std::optional<quint64> atBlock) const {
    // This method is not a coroutine: a wrong name or unsuitable arguments throw right here,
    // before a request is made, and not through the returned task.
    const QByteArray data = abi_.encodeCall(function, arguments);
    return decodeWhenAnswered(client.call(address_, data, limit, atBlock),
                              abi_.function(function).outputTypes());
}

QList<ContractEvent> Contract::eventsIn(const QList<Log>& logs, const QString& event) const {
    // Worked out once for the whole list; an unknown event name throws even when there are no
    // logs.
    const QString topic = eventTopic(event);
    QList<ContractEvent> events;
    for (const Log& log : logs) {
        // The address is compared letter for letter, so both sides must be in lower case. The
        // empty check must come before first(), as a log may have no topics.
        if (log.address != address_ || log.topics.isEmpty() || log.topics.first() != topic) {
            continue;
        }
        try {
            events.append(ContractEvent{abi_.decodeLog(event, log), log});
        } catch (const ChainError& error) {
            qDebug().noquote() << "Log left out:" << error.text();
        }
    }
    return events;
}

LogFilter Contract::eventFilter(const QString& event,
                                const QList<std::optional<AbiValue>>& indexedValues) const {
    const AbiEvent& description = abi_.event(event);
    const QList<AbiType> types = indexedTypes(description);
    // Guards types[i] below. Fewer values are fine: the indexed parameters left over are not
    // filtered.
    if (indexedValues.size() > types.size()) {
        throw ChainError::abi(QStringLiteral("%1 has %2 indexed values, not %3")
                                  .arg(event)
                                  .arg(types.size())
                                  .arg(indexedValues.size()));
    }
    LogFilter filter{address_, description.topic(), {}, {}, {}};
    for (qsizetype i = 0; i < indexedValues.size(); ++i) {
        const auto& value = indexedValues[i];
        // For Transfer(from, to, value) with from and to indexed, {nullopt, recipient} leaves the
        // first position open and puts the recipient's word in the second.
        filter.indexedTopics.append(value ? std::optional(topicOf(types[i], *value))
                                          : std::nullopt);
    }
    return filter;
}

} // namespace cascalux::chain
