#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/contract_abi.h"
#include "scripted_transport.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace cascalux::game::testing {

using chain::Wei;

// A node that knows one account balance, the game contract's nest prices and spent payment
// hashes, answering from its
// fields and failing where told. Each client() is a new chain client on it; the node counts
// what it was asked and how many clients were closed.
class FakeNode {
public:
    FakeNode();

    std::shared_ptr<chain::ChainClient> client();

    Wei balance = 0;
    bool failBalance = false;
    QMap<int, Wei> prices;
    int failingNido = 0;
    // hashesUsados: the spent hashes (lower case) and a failure for every call, if set.
    QSet<QString> spentHashes;
    std::optional<chain::ChainError> hashCallFailure;
    QStringList hashChecks;

    // eth_blockNumber and eth_getLogs: the chain's height and its logs, as the node reports them
    // ("address", "topics", "data", "blockNumber", ...). The node selects the logs of the asked
    // address, topics and block range (unless ignoresLogFilter) and refuses a range of more
    // than maxLogRange blocks (0: any) with -32005 "limit exceeded", as public nodes do. Every
    // range asked for is recorded, and whileGettingLogs runs before each answer.
    quint64 latestBlock = 0;
    QList<QJsonObject> logs;
    quint64 maxLogRange = 0;
    bool ignoresLogFilter = false;
    std::optional<chain::ChainError> getLogsFailure;
    QList<std::pair<quint64, quint64>> logRanges;
    std::function<void()> whileGettingLogs;

    QStringList balanceReads;
    QList<int> priceReads;
    // Clients whose connection was released (closed or destroyed).
    int closedClients() const;

private:
    chain::testing::ScriptedTransport::Answer answer(const QJsonObject& request);
    chain::testing::ScriptedTransport::Answer answerCall(const QJsonObject& request);
    chain::testing::ScriptedTransport::Answer answerPrecioNido(const QJsonObject& request,
                                                               const QByteArray& arguments);
    chain::testing::ScriptedTransport::Answer answerGetLogs(const QJsonObject& request);
    chain::testing::ScriptedTransport::Answer answerHashesUsados(const QJsonObject& request,
                                                                 const QByteArray& arguments);

    chain::ContractAbi abi_;
    QList<std::shared_ptr<chain::testing::ScriptedTransport>> transports_;
};

} // namespace cascalux::game::testing
