#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace cascalux::chain {

// One event log as the node reports it. Hexadecimal texts are lower case with "0x".
struct Log {
    QString address;
    QStringList topics;                 // 32-byte topics, topic 0 first
    QString data;                       // "0x" and the data bytes
    std::optional<quint64> blockNumber; // absent while the log is not in a block
    QString transactionHash;            // empty while the log is not in a block
    std::optional<quint64> logIndex;

    // Throws ChainError (BadResponse) for anything that is not a log object.
    static Log fromJson(const QJsonValue& json);
};

} // namespace cascalux::chain
