/*
 * Turns one entry of a node's reply into a Log and throws on an entry it cannot take. Address,
 * topics and data have to be there, while block number, log index and transaction hash may be
 * missing.
 */
#include "platform/chain/log.h"

#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/units.h"

#include <QJsonArray>
#include <QJsonObject>

namespace cascalux::chain {

namespace {

QString requiredString(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) {
        throw ChainError::badResponse(
            QStringLiteral("log without a text \"%1\"").arg(QLatin1String(key)));
    }
    return value.toString();
}

// An absent key and a JSON null both give no value. Anything else goes to the parser as text, and
// a value that is not a string arrives there as an empty text.
std::optional<quint64> optionalQuantity(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined()) {
        return std::nullopt;
    }
    return parseSmallQuantity(value.toString());
}

} // namespace

Log Log::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        throw ChainError::badResponse(QStringLiteral("a log is not a JSON object"));
    }
    const QJsonObject object = json.toObject();
    Log log;
    log.address = hexFromReply(requiredString(object, "address"), 20);
    const QJsonValue topics = object.value(QLatin1String("topics"));
    if (!topics.isArray()) {
        throw ChainError::badResponse(QStringLiteral("log without a list of topics"));
    }
    for (const QJsonValue& topic : topics.toArray()) {
        log.topics.append(hexFromReply(topic.toString(), 32));
    }
    const QString data = requiredString(object, "data");
    // Called for its check alone: the decoded bytes are dropped and the text itself is kept.
    bytesFromReply(data);
    log.data = data.toLower();
    log.blockNumber = optionalQuantity(object, "blockNumber");
    log.logIndex = optionalQuantity(object, "logIndex");
    // Without a text here the hash stays empty.
    const QJsonValue hash = object.value(QLatin1String("transactionHash"));
    if (hash.isString()) {
        log.transactionHash = hexFromReply(hash.toString(), 32);
    }
    return log;
}

} // namespace cascalux::chain
