/*
 * Stands in for a chain node, answering JSON-RPC requests from values that a test sets. Clients
 * made by client() send their requests through scripted transports to answer(), which picks the
 * reply by method; contract calls are then told apart by selector, and log requests are filtered
 * from the stored logs. Balance, price, log and hash reads are noted before any failure is
 * applied, so a test can also count the attempts that failed. The transports hold a plain pointer
 * to the node, so it must outlive the clients and stay in place.
 */
#include "fake_node.h"

#include "app/assets/app_assets.h"
#include "platform/chain/abi_codec.h"
#include "platform/chain/units.h"
#include "platform/crypto/hex.h"

#include <QJsonArray>

namespace cascalux::game::testing {

using chain::testing::errorReply;
using chain::testing::resultReply;

// The ABI is the app's own asset, so selectors and types here match those the code under test
// encodes with.
FakeNode::FakeNode()
    : abi_(chain::ContractAbi::fromJson(
          app::readAppAsset(QStringLiteral("assets/contract_abi.json")))) {
}

std::shared_ptr<chain::ChainClient> FakeNode::client() {
    auto transport = std::make_shared<chain::testing::ScriptedTransport>(
        [this](const QJsonObject& request) { return answer(request); });
    // Kept here as well as in the client, so closedClients() can still look at a transport after
    // its client is gone.
    transports_.append(transport);
    return std::make_shared<chain::ChainClient>(transport);
}

int FakeNode::closedClients() const {
    return static_cast<int>(std::count_if(transports_.cbegin(), transports_.cend(),
                                          [](const auto& transport) { return transport->closed; }));
}

chain::testing::ScriptedTransport::Answer FakeNode::answer(const QJsonObject& request) {
    const QString method = request.value(QLatin1String("method")).toString();
    const QJsonArray params = request.value(QLatin1String("params")).toArray();
    if (method == QLatin1String("eth_getBalance")) {
        balanceReads.append(params.at(0).toString());
        if (failBalance) {
            return chain::ChainError::socket(QStringLiteral("Connection refused"));
        }
        return resultReply(request, chain::toQuantity(balance));
    }
    if (method == QLatin1String("eth_call")) {
        return answerCall(request);
    }
    if (method == QLatin1String("eth_blockNumber")) {
        return resultReply(request, chain::toQuantity(latestBlock));
    }
    if (method == QLatin1String("eth_getLogs")) {
        return answerGetLogs(request);
    }
    // -32601 is the JSON-RPC code for an unknown method.
    return errorReply(request, -32601,
                      QStringLiteral("the method ") + method +
                          QStringLiteral(" does not exist/is not available"));
}

chain::testing::ScriptedTransport::Answer FakeNode::answerCall(const QJsonObject& request) {
    const QString data = request.value(QLatin1String("params"))
                             .toArray()
                             .at(0)
                             .toObject()
                             .value(QLatin1String("data"))
                             .toString();
    const QByteArray call = crypto::hexToBytes(data);
    // Call data starts with the four bytes of the function's selector; mid(4) passes on just the
    // encoded arguments after them.
    if (call.startsWith(abi_.function(QStringLiteral("precioNido")).selector())) {
        return answerPrecioNido(request, call.mid(4));
    }
    if (call.startsWith(abi_.function(QStringLiteral("hashesUsados")).selector())) {
        return answerHashesUsados(request, call.mid(4));
    }
    return errorReply(request, 3, QStringLiteral("execution reverted"));
}

chain::testing::ScriptedTransport::Answer FakeNode::answerPrecioNido(const QJsonObject& request,
                                                                     const QByteArray& arguments) {
    const chain::AbiFunction& function = abi_.function(QStringLiteral("precioNido"));
    const int nido =
        chain::AbiCodec::decode(function.inputTypes(), arguments).at(0).toInt().convert_to<int>();
    priceReads.append(nido);
    if (nido == failingNido) {
        return errorReply(request, -32000, QStringLiteral("execution reverted"));
    }
    // A nido with no price set gets the default value of the map, not an error; only failingNido
    // is refused.
    const QByteArray output =
        chain::AbiCodec::encode(function.outputTypes(), {chain::AbiValue(prices.value(nido))});
    return resultReply(request, crypto::toHex(output));
}

namespace {

// Reads a quantity such as 0x384 as 900. A field that is absent is no string and takes the default
// passed in.
quint64 blockOf(const QJsonValue& quantity, quint64 latest) {
    return quantity.isString() ? quantity.toString().mid(2).toULongLong(nullptr, 16) : latest;
}

// Whether the log matches the filter's address and topics (a null topic matches any).
bool selects(const QJsonObject& filter, const QJsonObject& log) {
    // Case is ignored because the same address may be written in checksum case or in lower case.
    if (log.value(QLatin1String("address"))
            .toString()
            .compare(filter.value(QLatin1String("address")).toString(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QJsonArray wanted = filter.value(QLatin1String("topics")).toArray();
    const QJsonArray topics = log.value(QLatin1String("topics")).toArray();
    // Topics are compared by position. A filter of A, null, B takes a log with topics A, X, B, and
    // topics beyond the filter's length are not looked at; a log too short for a wanted topic is
    // refused.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (!wanted.at(i).isNull() &&
            (i >= topics.size() ||
             wanted.at(i).toString().compare(topics.at(i).toString(), Qt::CaseInsensitive) != 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

chain::testing::ScriptedTransport::Answer FakeNode::answerGetLogs(const QJsonObject& request) {
    const QJsonObject filter = request.value(QLatin1String("params")).toArray().at(0).toObject();
    const quint64 from = blockOf(filter.value(QLatin1String("fromBlock")), latestBlock);
    const quint64 to = blockOf(filter.value(QLatin1String("toBlock")), latestBlock);
    logRanges.append({from, to});
    // Runs once the range is fixed but before the reply is worked out, so a test can change the
    // logs or set a failure midway and have this very reply show it.
    if (whileGettingLogs) {
        whileGettingLogs();
    }
    if (getLogsFailure) {
        return *getLogsFailure;
    }
    // Both ends count: blocks 100 to 199 are 100 blocks, hence the + 1. A limit of 0 means no
    // limit.
    if (maxLogRange != 0 && to - from + 1 > maxLogRange) {
        return errorReply(request, -32005, QStringLiteral("limit exceeded"));
    }
    QJsonArray found;
    for (const QJsonObject& log : logs) {
        const quint64 block = blockOf(log.value(QLatin1String("blockNumber")), 0);
        // With ignoresLogFilter set, logs outside the range or of other contracts are returned
        // too, so a test can see whether the caller checks what it gets.
        if (ignoresLogFilter || (block >= from && block <= to && selects(filter, log))) {
            found.append(log);
        }
    }
    return resultReply(request, found);
}

chain::testing::ScriptedTransport::Answer
FakeNode::answerHashesUsados(const QJsonObject& request, const QByteArray& arguments) {
    const chain::AbiFunction& function = abi_.function(QStringLiteral("hashesUsados"));
    // The decoded bytes are turned back into text, and spentHashes is searched for exactly that
    // text, so a test has to store hashes the way toHex writes them.
    const QString hash =
        crypto::toHex(chain::AbiCodec::decode(function.inputTypes(), arguments).at(0).toBytes());
    hashChecks.append(hash);
    if (hashCallFailure) {
        return *hashCallFailure;
    }
    const QByteArray output = chain::AbiCodec::encode(
        function.outputTypes(), {chain::AbiValue(spentHashes.contains(hash))});
    return resultReply(request, crypto::toHex(output));
}

} // namespace cascalux::game::testing
