#pragma once

#include "platform/chain/abi_type.h"
#include "platform/chain/abi_value.h"
#include "platform/chain/decoded_log.h"
#include "platform/chain/log.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace cascalux::chain {

struct AbiParameter {
    QString name;
    AbiType type;
    bool indexed = false; // events only
};

struct AbiFunction {
    QString name;
    QList<AbiParameter> inputs;
    QList<AbiParameter> outputs;

    // "name(type1,type2)"
    QString signature() const;
    QList<AbiType> inputTypes() const;
    QList<AbiType> outputTypes() const;
    // The first 4 bytes of the signature's Keccak-256.
    QByteArray selector() const;
};

struct AbiEvent {
    QString name;
    QList<AbiParameter> inputs;

    QString signature() const;
    // Topic 0: "0x" and the 64 hex digits of the signature's Keccak-256.
    QString topic() const;
};

// A contract's ABI read from its JSON text: its functions and events by name.
class ContractAbi {
public:
    // Throws ChainError (Abi) when the text is not an ABI list or names an unsupported type.
    static ContractAbi fromJson(const QString& json);

    // The first member of that name. Throws ChainError (Abi) naming it when there is none.
    const AbiFunction& function(const QString& name) const;
    const AbiEvent& event(const QString& name) const;

    // Selector and encoded arguments.
    QByteArray encodeCall(const QString& function, const AbiValue::List& arguments) const;
    AbiValue::List decodeOutput(const QString& function, const QByteArray& data) const;
    // Decodes a log of the event: indexed values from topics 1.., the others from the data.
    // A dynamic indexed value comes back as its 32-byte hash. Throws ChainError (Abi) when
    // topic 0 is another event's or the log does not decode.
    DecodedLog decodeLog(const QString& event, const Log& log) const;

private:
    QList<AbiFunction> functions_;
    QList<AbiEvent> events_;
};

} // namespace cascalux::chain
