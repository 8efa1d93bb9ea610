/*
 * Reads a contract's JSON ABI into lists of functions and events, and uses them to encode calls
 * and to decode outputs and logs. Selectors and topics are not stored but hashed from the
 * signature whenever they are asked for. Decoding a log first matches topic 0, then merges the
 * indexed values from the topics with the others from the data, back in declaration order.
 * Failures come out as ChainError of kind Abi.
 */
#include "platform/chain/contract_abi.h"

#include "platform/chain/abi_codec.h"
#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace cascalux::chain {

namespace {

// Missing keys fall back to Qt's defaults: no list means no parameters, and no "indexed" means
// false, as for function parameters.
QList<AbiParameter> parametersOf(const QJsonValue& list) {
    QList<AbiParameter> parameters;
    for (const QJsonValue& item : list.toArray()) {
        const QJsonObject object = item.toObject();
        const QString type = object.value(QLatin1String("type")).toString();
        // The prefix also catches arrays such as "tuple[]". One such parameter makes fromJson
        // refuse the whole ABI, even if that function is never called.
        if (type.startsWith(QLatin1String("tuple"))) {
            throw ChainError::abi(QStringLiteral("tuple parameters are not supported"));
        }
        parameters.append({object.value(QLatin1String("name")).toString(), AbiType::parse(type),
                           object.value(QLatin1String("indexed")).toBool()});
    }
    return parameters;
}

QList<AbiType> typesOf(const QList<AbiParameter>& parameters) {
    QList<AbiType> types;
    for (const AbiParameter& parameter : parameters) {
        types.append(parameter.type);
    }
    return types;
}

// The result is hashed, so each character counts: "transfer(address,uint256)" has no spaces and no
// parameter names, and its types must be in canonical form.
QString signatureOf(const QString& name, const QList<AbiParameter>& inputs) {
    QStringList types;
    for (const AbiParameter& input : inputs) {
        types.append(input.type.name());
    }
    return name + QLatin1Char('(') + types.join(QLatin1Char(',')) + QLatin1Char(')');
}

template <typename Member>
const Member& memberNamed(const QList<Member>& members, const QString& name, const char* kind) {
    // The first match wins, so a later overload of the same name cannot be reached. The reference
    // points into the list and lasts only as long as the ContractAbi that owns it.
    for (const Member& member : members) {
        if (member.name == name) {
            return member;
        }
    }
    throw ChainError::abi(
        QStringLiteral("the contract has no %1 \"%2\"").arg(QLatin1String(kind), name));
}

DecodedLog decodeEventLog(const AbiEvent& event, const Log& log) {
    QList<AbiType> dataTypes;
    for (const AbiParameter& input : event.inputs) {
        if (!input.indexed) {
            dataTypes.append(input.type);
        }
    }
    // The data is decoded in one go because dynamic values are found through offsets counted from
    // its start.
    const AbiValue::List dataValues = AbiCodec::decode(dataTypes, bytesFromReply(log.data));
    DecodedLog decoded;
    // Topic 0 is the event's own hash, so indexed values start at 1. For Transfer(from, to, value)
    // with two indexed addresses, topics 1 and 2 give from and to, and data value 0 gives the
    // amount.
    qsizetype topic = 1;
    size_t dataIndex = 0;
    for (const AbiParameter& input : event.inputs) {
        decoded.names.append(input.name);
        if (!input.indexed) {
            decoded.values.push_back(dataValues.at(dataIndex++));
            continue;
        }
        // The signature does not say which parameters are indexed, so topic 0 can match while the
        // layout differs: an event with three indexed values needs four topics, and a log with
        // three stops here.
        if (topic >= log.topics.size()) {
            throw ChainError::abi(
                QStringLiteral("%1 has fewer topics than indexed values").arg(event.name));
        }
        const QByteArray word = bytesFromReply(log.topics.at(topic++));
        decoded.values.push_back(input.type.isDynamic() ? AbiValue(word)
                                                        : AbiCodec::decodeWord(input.type, word));
    }
    return decoded;
}

} // namespace

QString AbiFunction::signature() const {
    return signatureOf(name, inputs);
}

QList<AbiType> AbiFunction::inputTypes() const {
    return typesOf(inputs);
}

QList<AbiType> AbiFunction::outputTypes() const {
    return typesOf(outputs);
}

QByteArray AbiFunction::selector() const {
    // For "transfer(address,uint256)" this gives the bytes a9059cbb.
    return crypto::keccak256(signature().toUtf8()).left(4);
}

QString AbiEvent::signature() const {
    return signatureOf(name, inputs);
}

QString AbiEvent::topic() const {
    return crypto::toHex(crypto::keccak256(signature().toUtf8()));
}

ContractAbi ContractAbi::fromJson(const QString& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    // A failed parse leaves a null document, which is not an array either, so this one check
    // covers broken JSON and JSON of another shape.
    if (!document.isArray()) {
        throw ChainError::abi(QStringLiteral("the ABI text is not a JSON list"));
    }
    ContractAbi abi;
    for (const QJsonValue& item : document.array()) {
        const QJsonObject member = item.toObject();
        const QString type = member.value(QLatin1String("type")).toString();
        const QString name = member.value(QLatin1String("name")).toString();
        // Other entries, such as constructors and custom errors, are skipped without reading their
        // parameters, so a tuple there does no harm.
        if (type == QLatin1String("function")) {
            abi.functions_.append({name, parametersOf(member.value(QLatin1String("inputs"))),
                                   parametersOf(member.value(QLatin1String("outputs")))});
        } else if (type == QLatin1String("event")) {
            abi.events_.append({name, parametersOf(member.value(QLatin1String("inputs")))});
        }
    }
    return abi;
}

const AbiFunction& ContractAbi::function(const QString& name) const {
    return memberNamed(functions_, name, "function");
}

const AbiEvent& ContractAbi::event(const QString& name) const {
    return memberNamed(events_, name, "event");
}

QByteArray ContractAbi::encodeCall(const QString& name, const AbiValue::List& arguments) const {
    const AbiFunction& called = function(name);
    return called.selector() + AbiCodec::encode(called.inputTypes(), arguments);
}

AbiValue::List ContractAbi::decodeOutput(const QString& name, const QByteArray& data) const {
    return AbiCodec::decode(function(name).outputTypes(), data);
}

DecodedLog ContractAbi::decodeLog(const QString& name, const Log& log) const {
    const AbiEvent& decoded = event(name);
    if (log.topics.isEmpty() || log.topics.first() != decoded.topic()) {
        throw ChainError::abi(QStringLiteral("the log is not a %1 event").arg(name));
    }
    try {
        return decodeEventLog(decoded, log);
    } catch (const ChainError& error) {
        // Takes message() rather than text(), because abi() adds the "ABI error: " prefix again.
        throw ChainError::abi(QStringLiteral("%1 log: %2").arg(name, error.message()));
    }
}

} // namespace cascalux::chain
