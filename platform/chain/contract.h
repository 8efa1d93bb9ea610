#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/contract_abi.h"

#include <QCoroTask>
#include <QString>

namespace cascalux::chain {

// A contract's ABI bound to its address: read calls, call data, event topics and log decoding.
class Contract {
public:
    // Throws ChainError (InvalidArgument) for an address that is not "0x" + 40 hex digits.
    Contract(ContractAbi abi, const QString& address);

    const ContractAbi& abi() const { return abi_; }
    // "0x" + 40 lower-case hex digits.
    const QString& address() const { return address_; }

    // Calls a read-only function through eth_call and decodes its outputs.
    QCoro::Task<AbiValue::List> call(ChainClient& client, const QString& function,
                                     const AbiValue::List& arguments, TimeLimit limit = {}) const;

    QByteArray encodeCall(const QString& function, const AbiValue::List& arguments) const {
        return abi_.encodeCall(function, arguments);
    }
    QString eventTopic(const QString& event) const { return abi_.event(event).topic(); }
    DecodedLog decodeLog(const QString& event, const Log& log) const {
        return abi_.decodeLog(event, log);
    }

private:
    ContractAbi abi_;
    QString address_;
};

} // namespace cascalux::chain
