/*
 * Plays an Ethereum JSON-RPC node in memory, so that a chain client can run a draw that the test
 * scripts. post() parses a request, lets the test's hold predicate suspend it, records its method
 * and passes it to answer(), which picks a reply by method name from the public fields the test
 * has set. Other public fields count and list what was asked, for the test to check afterwards.
 * close() and release() both wake held requests through the woken signal, and each request then
 * decides for itself whether to fail, wait again or go on.
 */
#include "fake_draw_node.h"

#include "app/assets/app_assets.h"
#include "platform/chain/abi_codec.h"
#include "platform/chain/units.h"
#include "platform/crypto/hex.h"
#include "scripted_transport.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>

namespace cascalux::incubadora::testing {

using chain::testing::errorReply;
using chain::testing::resultReply;

namespace {

// Drops the 0x prefix, pads the hex digits with zeros to 64, the 32 bytes of an ABI word, and puts
// the prefix back: 17 becomes 0x, 62 zeros and 11.
QString word(const BigInt& value) {
    return QStringLiteral("0x") + chain::toQuantity(value).mid(2).rightJustified(64, u'0');
}

QJsonObject logJson(const chain::Log& log) {
    QJsonObject json{{QStringLiteral("address"), log.address},
                     {QStringLiteral("topics"), QJsonArray::fromStringList(log.topics)},
                     {QStringLiteral("data"), log.data},
                     {QStringLiteral("transactionHash"), QJsonValue::Null},
                     {QStringLiteral("blockNumber"), QJsonValue::Null},
                     {QStringLiteral("logIndex"), QStringLiteral("0x0")}};
    // A log without a block keeps the null set above, the way JSON-RPC shows a pending log.
    if (log.blockNumber) {
        json.insert(QStringLiteral("blockNumber"), chain::toQuantity(*log.blockNumber));
    }
    return json;
}

// The scripted reply helpers return either a response or an error as a value, while post() reports
// an error by throwing, so the error alternative is thrown here.
chain::HttpResponse unwrap(const chain::testing::ScriptedTransport::Answer& answer) {
    if (const auto* error = std::get_if<chain::ChainError>(&answer)) {
        throw *error;
    }
    return std::get<chain::HttpResponse>(answer);
}

QString methodOf(const QJsonObject& request) {
    return request.value(QLatin1String("method")).toString();
}

// For eth_call the first parameter is the call object rather than a filter, and answerCall reads
// its data through here too. A request without parameters gives an empty object.
QJsonObject filterOf(const QJsonObject& request) {
    return request.value(QLatin1String("params")).toArray().at(0).toObject();
}

QString topic0Of(const QJsonObject& filter) {
    return filter.value(QLatin1String("topics")).toArray().at(0).toString();
}

} // namespace

// Both ends belong to the range, so 50 to 100 means 51 blocks.
std::pair<quint64, quint64> rangeOf(const QJsonObject& filter) {
    return {chain::parseSmallQuantity(filter.value(QLatin1String("fromBlock")).toString()),
            chain::parseSmallQuantity(filter.value(QLatin1String("toBlock")).toString())};
}

// The ABI asset is read twice: abi_ encodes the answers to calls, and contract_ supplies the event
// topics.
FakeDrawNode::FakeDrawNode()
    : abi_(chain::ContractAbi::fromJson(
          app::readAppAsset(QStringLiteral("assets/contract_abi.json"))))
    , contract_(app::readAppAsset(QStringLiteral("assets/contract_abi.json")), kContractAddress) {
}

chain::Log FakeDrawNode::drawLog(const QString& topic0, int nido, int canasta,
                                 const QString& address, const BigInt& value,
                                 std::optional<quint64> block) const {
    chain::Log log;
    log.address = kContractAddress;
    // An indexed address also fills a whole word: 24 zeros and its 40 digits make 64. It is
    // lowered here, so callers may pass mixed case.
    log.topics = {topic0, word(nido), word(canasta),
                  QStringLiteral("0x") + QString(24, u'0') + address.mid(2).toLower()};
    log.data = word(value);
    log.blockNumber = block;
    return log;
}

chain::Log FakeDrawNode::ganadorLog(int nido, int canasta, const QString& address,
                                    const BigInt& numero, std::optional<quint64> block) const {
    return drawLog(contract_.ganadorDeclaradoTopic(), nido, canasta, address, numero, block);
}

QList<QJsonObject> FakeDrawNode::queriesFor(const QString& topic0) const {
    QList<QJsonObject> found;
    for (const QJsonObject& filter : logQueries) {
        if (topic0Of(filter) == topic0) {
            found.append(filter);
        }
    }
    return found;
}

QCoro::Task<chain::HttpResponse> FakeDrawNode::post(QByteArray body, chain::TimeLimit) {
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    if (closed) {
        throw chain::ChainError::closed();
    }
    if (hold && hold(request)) {
        ++holding;
        // The predicate is asked again after each wake-up, because woken reaches every held
        // request. hold itself is tested first, since release() empties it and calling an empty
        // std::function throws.
        while (!closed && hold && hold(request)) {
            co_await qCoro(this, &FakeDrawNode::woken);
        }
        --holding;
        if (closed) {
            throw chain::ChainError::closed();
        }
    }
    // Recorded only once the request is let through, so a held request shows up in holding but not
    // yet in methods, and one that close() fails never does.
    methods.append(methodOf(request));
    if (onRequest) {
        onRequest(request);
    }
    co_return answer(request);
}

void FakeDrawNode::close() {
    // Set before the signal, so that a request resumed by it sees the closed node and throws.
    // Later posts fail as well.
    closed = true;
    emit woken();
}

void FakeDrawNode::release() {
    // The predicate goes first; otherwise the woken requests would find it still true and wait
    // again. Later requests are not held either.
    hold = {};
    emit woken();
}

chain::HttpResponse FakeDrawNode::answer(const QJsonObject& request) {
    const QString method = methodOf(request);
    if (method == QLatin1String("eth_call")) {
        return answerCall(request);
    }
    if (method == QLatin1String("eth_blockNumber")) {
        return unwrap(resultReply(request, chain::toQuantity(latestBlock)));
    }
    if (method == QLatin1String("eth_getLogs")) {
        return answerGetLogs(request);
    }
    if (method == QLatin1String("eth_newFilter")) {
        // Every filter gets the same id, and polls do not look at it: all of them draw on the one
        // filterLogs queue.
        return unwrap(resultReply(request, QStringLiteral("0x1")));
    }
    if (method == QLatin1String("eth_getFilterChanges")) {
        return answerFilterChanges(request);
    }
    if (method == QLatin1String("eth_uninstallFilter")) {
        return unwrap(resultReply(request, true));
    }
    return unwrap(errorReply(request, -32601, QStringLiteral("the method does not exist")));
}

chain::HttpResponse FakeDrawNode::answerCall(const QJsonObject& request) {
    const chain::AbiFunction& function = abi_.function(QStringLiteral("jugadoresEnCanasta"));
    const QString data = filterOf(request).value(QLatin1String("data")).toString();
    // The call data starts with the function's selector; a call to any other function is answered
    // as a revert.
    if (!crypto::hexToBytes(data).startsWith(function.selector())) {
        return unwrap(errorReply(request, 3, QStringLiteral("execution reverted")));
    }
    // The index stops at the last entry: with {4, 10} the reads give 4, 10, 10 and so on. The list
    // must hold at least one entry.
    const std::optional<int> count =
        participantes.at(qMin<qsizetype>(participantReads, participantes.size() - 1));
    // Counted before the failure below, so a failed read uses up its entry: with {nothing, 10} the
    // first read throws and the next one gives 10.
    ++participantReads;
    if (!count) {
        throw chain::ChainError::socket(QStringLiteral("Connection refused"));
    }
    const QByteArray output =
        chain::AbiCodec::encode(function.outputTypes(), {chain::AbiValue(*count)});
    return unwrap(resultReply(request, crypto::toHex(output)));
}

chain::HttpResponse FakeDrawNode::answerGetLogs(const QJsonObject& request) {
    const QJsonObject filter = filterOf(request);
    // Noted before the refusals below, so logQueries holds the failed queries too.
    logQueries.append(filter);
    const auto [from, to] = rangeOf(filter);
    if (failingTopics.contains(topic0Of(filter))) {
        return unwrap(errorReply(request, -32000, QStringLiteral("internal error")));
    }
    // With maxRange 50, blocks 51 to 100 pass and 50 to 100 are refused.
    if (maxRange > 0 && to - from + 1 > maxRange) {
        return unwrap(errorReply(request, -32005, QStringLiteral("limit exceeded")));
    }
    QJsonArray selected;
    for (const chain::Log& log : logs) {
        // Addresses are compared as text, case included. A log without a block number is never
        // selected here.
        if ((!honoursAddress || log.address == filter.value(QLatin1String("address")).toString()) &&
            log.topics.first() == topic0Of(filter) && log.blockNumber && *log.blockNumber >= from &&
            *log.blockNumber <= to) {
            selected.append(logJson(log));
        }
    }
    return unwrap(resultReply(request, selected));
}

chain::HttpResponse FakeDrawNode::answerFilterChanges(const QJsonObject& request) {
    ++filterPolls;
    QJsonArray changes;
    // Taking the queue leaves it empty, so each log is delivered by one poll only.
    for (const chain::Log& log : std::exchange(filterLogs, {})) {
        changes.append(logJson(log));
    }
    return unwrap(resultReply(request, changes));
}

} // namespace cascalux::incubadora::testing
