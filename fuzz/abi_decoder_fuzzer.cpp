// The ABI decoder on bytes from a node: eth_call outputs and event logs of the game contract,
// and type lists with nested dynamic arrays, bytes and strings. The input's first byte picks
// what is decoded; for an event the second byte says how many indexed topics follow (32 bytes
// each), then the log data. A decode gives values or fails with a ChainError (Abi), never reads
// outside the data, and what it gives encodes and decodes back to the same values.

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/chain/abi_codec.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/contract_abi.h"
#include "platform/crypto/hex.h"

#include <QFile>
#include <cstdint>

using namespace cascalux::chain;

namespace {

struct Decodings {
    ContractAbi abi;
    QStringList functions;
    QStringList events;
    QList<QList<AbiType>> typeLists;
};

QList<AbiType> typesOf(const QStringList& names) {
    QList<AbiType> types;
    for (const QString& name : names) {
        types.append(AbiType::parse(name));
    }
    return types;
}

const Decodings& decodings() {
    static const Decodings all = [] {
        QFile file(QStringLiteral(CASCALUX_CONTRACT_ABI_FILE));
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        Decodings d{ContractAbi::fromJson(QString::fromUtf8(file.readAll())),
                    {"hashesUsados", "jugadoresEnCanasta", "numeroDeJugador", "obtenerJugadores",
                     "obtenerNonce", "precioNido"},
                    {"GanadorDeclarado", "HashGenerado", "PagoFallido", "Reembolsado"},
                    {}};
        for (const QStringList& names : QList<QStringList>{
                 {"string", "bytes", "bytes32", "uint256", "uint256"}, // entrarCanasta's arguments
                 {"string[]", "bytes"},
                 {"uint8[][2]", "address", "int16"},
                 {"bytes[][]", "bool"},
                 {"string[2][]", "int256", "bytes7"},
                 {"address[3]", "uint64[]", "string"}}) {
            d.typeLists.append(typesOf(names));
        }
        return d;
    }();
    return all;
}

// Decoding again what the decoded values encode to gives the same values.
void checkRoundTrip(const QList<AbiType>& types, const AbiValue::List& values) {
    try {
        const QByteArray encoded = AbiCodec::encode(types, values);
        FUZZ_CHECK(AbiCodec::decode(types, encoded) == values);
    } catch (const ChainError&) {
        FUZZ_CHECK(!"decoded values encode and decode again");
    }
}

void decodeOutput(const Decodings& d, uint8_t pick, QByteArrayView data) {
    const QString& function = d.functions[pick % d.functions.size()];
    const AbiValue::List values = d.abi.decodeOutput(function, data.toByteArray());
    checkRoundTrip(d.abi.function(function).outputTypes(), values);
}

void decodeTypes(const Decodings& d, uint8_t pick, QByteArrayView data) {
    const QList<AbiType>& types = d.typeLists[pick % d.typeLists.size()];
    checkRoundTrip(types, AbiCodec::decode(types, data));
}

void decodeEvent(const Decodings& d, uint8_t pick, QByteArrayView rest) {
    if (rest.isEmpty()) {
        return;
    }
    const AbiEvent& event = d.abi.event(d.events[pick % d.events.size()]);
    const qsizetype topicCount =
        std::min<qsizetype>(static_cast<uint8_t>(rest[0]) % 5, (rest.size() - 1) / 32);
    Log log;
    log.topics.append(event.topic());
    for (qsizetype i = 0; i < topicCount; ++i) {
        log.topics.append(cascalux::crypto::toHex(rest.sliced(1 + 32 * i, 32)));
    }
    log.data = cascalux::crypto::toHex(rest.sliced(1 + 32 * topicCount));
    const DecodedLog decoded = d.abi.decodeLog(event.name, log);
    FUZZ_CHECK(decoded.names.size() == event.inputs.size());
    FUZZ_CHECK(static_cast<qsizetype>(decoded.values.size()) == event.inputs.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cascalux::fuzz::startQt();
    decodings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const QByteArrayView rest(data + 1, static_cast<qsizetype>(size - 1));
    const uint8_t pick = data[0] / 3;
    try {
        switch (data[0] % 3) {
        case 0:
            decodeOutput(decodings(), pick, rest);
            break;
        case 1:
            decodeEvent(decodings(), pick, rest);
            break;
        default:
            decodeTypes(decodings(), pick, rest);
            break;
        }
    } catch (const ChainError& error) {
        FUZZ_CHECK(error.kind() == ChainError::Kind::Abi);
    }
    return 0;
}
