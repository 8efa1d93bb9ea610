#include "platform/chain/contract.h"

#include "platform/chain/abi_codec.h"
#include "platform/chain/address_text.h"

namespace cascalux::chain {

namespace {

// Owns what it needs, so the contract handle may be gone when the answer arrives.
QCoro::Task<AbiValue::List> decodeWhenAnswered(QCoro::Task<QByteArray> answer,
                                               QList<AbiType> outputTypes) {
    const QByteArray output = co_await std::move(answer);
    co_return AbiCodec::decode(outputTypes, output);
}

} // namespace

Contract::Contract(ContractAbi abi, const QString& address)
    : abi_(std::move(abi))
    , address_(checkedAddress(address)) {
}

QCoro::Task<AbiValue::List> Contract::call(ChainClient& client, const QString& function,
                                           const AbiValue::List& arguments, TimeLimit limit) const {
    const QByteArray data = abi_.encodeCall(function, arguments);
    return decodeWhenAnswered(client.call(address_, data, limit),
                              abi_.function(function).outputTypes());
}

} // namespace cascalux::chain
