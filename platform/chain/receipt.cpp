/*
 * Turns a node's JSON receipt into a Receipt field by field. The first value that does not fit
 * throws, so a caller gets no half-filled receipt. Status, block number and contract address may
 * be null or missing and then keep their empty state, but the list of logs must be there.
 */
#include "platform/chain/receipt.h"

#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/units.h"

#include <QJsonArray>
#include <QJsonObject>

namespace cascalux::chain {

namespace {

bool isAbsent(const QJsonValue& value) {
    return value.isNull() || value.isUndefined();
}

// Absent gives nullopt, 0x0 gives false and 0x1 gives true. A JSON value that is not a string,
// such as the number 1, reads as empty text, which parseQuantity() refuses.
std::optional<bool> statusOf(const QJsonValue& value) {
    if (isAbsent(value)) {
        return std::nullopt;
    }
    const BigInt status = parseQuantity(value.toString());
    if (status > 1) {
        throw ChainError::badResponse(QStringLiteral("receipt status is neither 0x0 nor 0x1"));
    }
    return status == 1;
}

} // namespace

Receipt Receipt::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        throw ChainError::badResponse(QStringLiteral("a receipt is not a JSON object"));
    }
    const QJsonObject object = json.toObject();
    Receipt receipt;
    receipt.transactionHash =
        hexFromReply(object.value(QLatin1String("transactionHash")).toString(), 32);
    receipt.status = statusOf(object.value(QLatin1String("status")));
    const QJsonValue block = object.value(QLatin1String("blockNumber"));
    // Tested first, because null would read as empty text and make the parser throw.
    if (!isAbsent(block)) {
        receipt.blockNumber = parseSmallQuantity(block.toString());
    }
    const QJsonValue created = object.value(QLatin1String("contractAddress"));
    if (!isAbsent(created)) {
        receipt.contractAddress = hexFromReply(created.toString(), 20);
    }
    const QJsonValue logs = object.value(QLatin1String("logs"));
    // An empty array passes, so a receipt without logs is told apart from a reply that lacks the
    // field.
    if (!logs.isArray()) {
        throw ChainError::badResponse(QStringLiteral("receipt without a list of logs"));
    }
    for (const QJsonValue& log : logs.toArray()) {
        receipt.logs.append(Log::fromJson(log));
    }
    return receipt;
}

} // namespace cascalux::chain
