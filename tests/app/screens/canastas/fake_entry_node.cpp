/*
 * Plays a JSON-RPC node in memory for one basket entry. post() records the method, waits while the
 * test holds the request, gives the event loop a turn, and then lets answer() pick the reply by
 * method, with contract calls told apart by their ABI selector. Replies are built from the public
 * fields at the moment of answering, so a test can still change them while a request is held. Raw
 * transactions are kept in `sent`, from which SentTransaction::fromRaw reads the fields back.
 */
#include "fake_entry_node.h"

#include "app/assets/app_assets.h"
#include "platform/chain/abi_codec.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "scripted_transport.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>

namespace cascalux::canastas::testing {

using chain::testing::errorReply;
using chain::testing::resultReply;

namespace {

// An answer is either an error or a response. The error is thrown, so that the coroutine awaiting
// post() meets it as an exception.
chain::HttpResponse unwrap(const chain::testing::ScriptedTransport::Answer& answer) {
    if (const auto* error = std::get_if<chain::ChainError>(&answer)) {
        throw *error;
    }
    return std::get<chain::HttpResponse>(answer);
}

// One RLP string item at `at`: its payload, and `at` moved past it.
QByteArray rlpString(const QByteArray& raw, qsizetype& at) {
    const auto prefix = static_cast<quint8>(raw.at(at));
    // In RLP a byte below 0x80 is its own payload, with no length before it.
    if (prefix < 0x80) {
        return raw.mid(at++, 1);
    }
    // Prefixes up to 0xb7 carry the length themselves: 0x94 means 20 bytes, an address, and 0x80
    // means none, which integerOf reads as 0.
    qsizetype length = prefix - 0x80;
    ++at;
    // Above 0xb7 the prefix tells how many bytes hold the length: b9 01 04 has two length bytes
    // and a payload of 260 bytes.
    if (prefix > 0xb7) {
        const qsizetype lengthBytes = prefix - 0xb7;
        length = raw.mid(at, lengthBytes).toHex().toLongLong(nullptr, 16);
        at += lengthBytes;
    }
    const QByteArray payload = raw.mid(at, length);
    at += length;
    return payload;
}

// Reads big-endian bytes: 01 86 a0 becomes 1, then 390, then 100000. The cast matters because a
// plain char may be signed, and bytes from 0x80 up would then count as negative.
BigInt integerOf(const QByteArray& bytes) {
    BigInt value = 0;
    for (const char byte : bytes) {
        value = value * 256 + static_cast<quint8>(byte);
    }
    return value;
}

} // namespace

bool callsFunction(const QJsonObject& request, const QString& function) {
    static const chain::ContractAbi abi =
        chain::ContractAbi::fromJson(app::readAppAsset(QStringLiteral("assets/contract_abi.json")));
    // A request without such parameters gives an empty string here, since Qt's JSON accessors
    // return empty values for what is absent. This lets a `hold` predicate ask about any request.
    const QString data = request.value(QLatin1String("params"))
                             .toArray()
                             .at(0)
                             .toObject()
                             .value(QLatin1String("data"))
                             .toString();
    return methodOf(request) == QLatin1String("eth_call") &&
           crypto::hexToBytes(data).startsWith(abi.function(function).selector());
}

SentTransaction SentTransaction::fromRaw(const QByteArray& raw) {
    const auto listPrefix = static_cast<quint8>(raw.at(0));
    // Skips the list header: one byte for a short list, or one plus the length bytes for a long
    // one, so a prefix of 0xf8 puts the first field at offset 2.
    qsizetype at = 1 + (listPrefix > 0xf7 ? listPrefix - 0xf7 : 0);
    SentTransaction fields;
    // Each read moves `at` on, so these lines must keep the order of the encoding. The signature
    // fields that follow the data are left unread.
    fields.nonce = integerOf(rlpString(raw, at));
    fields.gasPrice = integerOf(rlpString(raw, at));
    fields.gasLimit = integerOf(rlpString(raw, at));
    fields.to = crypto::toHex(rlpString(raw, at));
    fields.value = integerOf(rlpString(raw, at));
    fields.data = rlpString(raw, at);
    return fields;
}

FakeEntryNode::FakeEntryNode()
    : abi_(chain::ContractAbi::fromJson(
          app::readAppAsset(QStringLiteral("assets/contract_abi.json")))) {
}

QCoro::Task<chain::HttpResponse> FakeEntryNode::post(QByteArray body, chain::TimeLimit) {
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    // Recorded before any waiting, so a test sees the request even while it is held or when it
    // later fails.
    methods.append(methodOf(request));
    if (hold && hold(request)) {
        ++holding;
        // Every wake-up reaches all held requests, so each one checks the conditions again and
        // goes on waiting if neither close() nor release() has freed it.
        while (!closed && hold && hold(request)) {
            co_await qCoro(this, &FakeEntryNode::woken);
        }
        --holding;
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Checked after the turn of the event loop, so a close() during that turn fails the request
    // too, as does one made before post().
    if (closed) {
        throw chain::ChainError::closed();
    }
    co_return answer(request);
}

void FakeEntryNode::close() {
    // The flag is set before the signal because a resumed request reads it at once; in the reverse
    // order it would go back to waiting.
    closed = true;
    emit woken();
}

void FakeEntryNode::release() {
    hold = {};
    emit woken();
}

chain::HttpResponse FakeEntryNode::answer(const QJsonObject& request) {
    const QString method = methodOf(request);
    if (method == QLatin1String("eth_call")) {
        return answerCall(request);
    }
    if (method == QLatin1String("eth_estimateGas")) {
        if (estimateFailure) {
            return unwrap(errorReply(request, -32000, *estimateFailure));
        }
        return unwrap(resultReply(request, chain::toQuantity(estimate)));
    }
    if (method == QLatin1String("eth_gasPrice")) {
        return unwrap(resultReply(request, chain::toQuantity(gasPrice)));
    }
    if (method == QLatin1String("eth_getBalance")) {
        return unwrap(resultReply(request, chain::toQuantity(balance)));
    }
    if (method == QLatin1String("eth_chainId")) {
        return unwrap(resultReply(request, chain::toQuantity(chainId)));
    }
    if (method == QLatin1String("eth_getTransactionCount")) {
        // Grows by one with each accepted send, giving nonces 0, 1, 2 and so on, whichever address
        // is asked about.
        return unwrap(resultReply(request, chain::toQuantity(sent.size())));
    }
    if (method == QLatin1String("eth_sendRawTransaction")) {
        return answerSend(request);
    }
    if (method == QLatin1String("eth_getTransactionReceipt")) {
        return answerReceipt(request);
    }
    return unwrap(errorReply(request, -32601, QStringLiteral("the method does not exist")));
}

chain::HttpResponse FakeEntryNode::answerCall(const QJsonObject& request) {
    if (callsFunction(request, QStringLiteral("obtenerJugadores"))) {
        chain::AbiValue::List list;
        for (const QString& jugador : jugadores) {
            list.push_back(chain::AbiValue(jugador));
        }
        return output(request, QStringLiteral("obtenerJugadores"), chain::AbiValue(list));
    }
    if (callsFunction(request, QStringLiteral("jugadoresEnCanasta"))) {
        return output(request, QStringLiteral("jugadoresEnCanasta"),
                      participantes ? std::optional(chain::AbiValue(*participantes))
                                    : std::nullopt);
    }
    if (callsFunction(request, QStringLiteral("numeroDeJugador"))) {
        // With {nothing, 42} the reads give no output, then 42, then 42 again. The list must hold
        // at least one entry, or the index would be -1.
        const std::optional<qint64> numero =
            numeros.at(qMin<qsizetype>(numeroReads_++, numeros.size() - 1));
        return output(request, QStringLiteral("numeroDeJugador"),
                      numero ? std::optional(chain::AbiValue(*numero)) : std::nullopt);
    }
    return unwrap(errorReply(request, 3, QStringLiteral("execution reverted")));
}

chain::HttpResponse FakeEntryNode::output(const QJsonObject& request, const QString& function,
                                          const std::optional<chain::AbiValue>& value) const {
    if (!value) {
        return unwrap(resultReply(request, QStringLiteral("0x")));
    }
    const QByteArray encoded =
        chain::AbiCodec::encode(abi_.function(function).outputTypes(), {*value});
    return unwrap(resultReply(request, crypto::toHex(encoded)));
}

chain::HttpResponse FakeEntryNode::answerSend(const QJsonObject& request) {
    const QByteArray raw =
        crypto::hexToBytes(request.value(QLatin1String("params")).toArray().at(0).toString());
    sent.append(raw);
    // A transaction's hash is the Keccak-256 of its raw bytes, so a caller that computes it alone
    // gets the same one. Nothing is checked or executed, and the balance stays as set.
    return unwrap(resultReply(request, crypto::toHex(crypto::keccak256(raw))));
}

chain::HttpResponse FakeEntryNode::answerReceipt(const QJsonObject& request) {
    // With receiptAfter at 2, the first two polls get null and the third the receipt. The count
    // runs across all hashes and is not reset, so a second transaction gets its receipt at once.
    if (receiptPolls_++ < receiptAfter) {
        return unwrap(resultReply(request, QJsonValue::Null));
    }
    const QJsonObject receipt{
        {QStringLiteral("transactionHash"),
         request.value(QLatin1String("params")).toArray().at(0).toString()},
        {QStringLiteral("status"), receiptStatus ? QStringLiteral("0x1") : QStringLiteral("0x0")},
        {QStringLiteral("blockNumber"), chain::toQuantity(receiptBlock)},
        {QStringLiteral("logs"), QJsonArray()}};
    return unwrap(resultReply(request, receipt));
}

} // namespace cascalux::canastas::testing
