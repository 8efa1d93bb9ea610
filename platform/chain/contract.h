#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/contract_abi.h"
#include "platform/chain/log_filter.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace cascalux::chain {

// One event a contract emitted: its values and the log they came from (block, transaction,
// log index).
struct ContractEvent {
    DecodedLog values;
    Log log;
};

// A contract's ABI bound to its address: read calls, call data, event topics and log decoding.
class Contract {
public:
    // Throws ChainError (InvalidArgument) for an address that is not "0x" + 40 hex digits.
    Contract(ContractAbi abi, const QString& address);

    const ContractAbi& abi() const { return abi_; }
    // "0x" + 40 lower-case hex digits.
    const QString& address() const { return address_; }

    // Calls a read-only function through eth_call (at the block given, else the latest) and
    // decodes its outputs.
    QCoro::Task<AbiValue::List> call(ChainClient& client, const QString& function,
                                     const AbiValue::List& arguments, TimeLimit limit = {},
                                     std::optional<quint64> atBlock = {}) const;

    QByteArray encodeCall(const QString& function, const AbiValue::List& arguments) const {
        return abi_.encodeCall(function, arguments);
    }
    QString eventTopic(const QString& event) const { return abi_.event(event).topic(); }
    DecodedLog decodeLog(const QString& event, const Log& log) const {
        return abi_.decodeLog(event, log);
    }

    // The events of that name that this contract emitted among the logs (a receipt's, or
    // eth_getLogs'), in their order, each decoded and with its log. Logs of other contracts or
    // other events are left out, and so are logs that do not decode as the event (noted in the
    // debug log): a node's malformed entry is no event of ours.
    QList<ContractEvent> eventsIn(const QList<Log>& logs, const QString& event) const;

    // A filter for this contract's events of that name: address and topic 0, then the wanted
    // values of the indexed parameters in their order (std::nullopt for any value), encoded as
    // their ABI types say. No block range. Throws ChainError (Abi) for more values than indexed
    // parameters, a value that does not fit its type, or a dynamic indexed type (its topic is a
    // hash).
    LogFilter eventFilter(const QString& event,
                          const QList<std::optional<AbiValue>>& indexedValues = {}) const;

private:
    ContractAbi abi_;
    QString address_;
};

} // namespace cascalux::chain
