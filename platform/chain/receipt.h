#pragma once

#include "platform/chain/log.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace cascalux::chain {

// A transaction receipt: what the flows rely on.
struct Receipt {
    QString transactionHash;
    std::optional<bool> status; // true for success; absent on nodes that report none
    std::optional<quint64> blockNumber;
    QString contractAddress; // the created contract's address; empty for a call
    QList<Log> logs;

    // Throws ChainError (BadResponse) for anything that is not a receipt object.
    static Receipt fromJson(const QJsonValue& json);
};

} // namespace cascalux::chain
