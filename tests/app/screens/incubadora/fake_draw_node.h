#pragma once

#include "app/game/game_contract.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/contract_abi.h"
#include "platform/chain/log.h"
#include "platform/chain/transport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace cascalux::incubadora::testing {

using chain::BigInt;

// The game contract's address in the incubator's tests.
inline const QString kContractAddress =
    QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");

// A node that knows one basket's participant count, its latest block and the game contract's
// logs, serving them through eth_getLogs and through a log filter. A test may hold any request
// until it releases it; closing the node fails what it holds, as closing a connection does.
class FakeDrawNode : public QObject, public chain::Transport {
    Q_OBJECT

public:
    FakeDrawNode();

    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override;
    void close() override;

    // Answers the held requests.
    void release();

    const game::GameContract& contract() const { return contract_; }

    // A log of the game contract: the event's topic 0, nest, basket and address topics, and one
    // data word.
    chain::Log drawLog(const QString& topic0, int nido, int canasta, const QString& address,
                       const BigInt& value, std::optional<quint64> block) const;
    chain::Log ganadorLog(int nido, int canasta, const QString& address, const BigInt& numero,
                          std::optional<quint64> block) const;

    // jugadoresEnCanasta answers these in turn, the last one again and again; nothing fails the
    // call with a SocketException.
    QList<std::optional<int>> participantes{0};
    quint64 latestBlock = 100;
    // What eth_getLogs selects from, by address, topic 0 and block range.
    QList<chain::Log> logs;
    // Handed to the log filter at its next poll.
    QList<chain::Log> filterLogs;
    // False for a node that answers eth_getLogs with the logs of every contract.
    bool honoursAddress = true;
    // Refuses eth_getLogs ranges of more blocks than this as too large (0: any range).
    quint64 maxRange = 0;
    // Requests for which this says true wait until release() or close().
    std::function<bool(const QJsonObject& request)> hold;
    // eth_getLogs queries for these events fail with an error reply.
    QStringList failingTopics;
    // Called with every request before it is answered.
    std::function<void(const QJsonObject& request)> onRequest;

    // Requests waiting for release().
    int holding = 0;
    int participantReads = 0;
    int filterPolls = 0;
    // The eth_getLogs filters asked for, in order.
    QList<QJsonObject> logQueries;
    QStringList methods;
    bool closed = false;

    // The eth_getLogs queries for the event.
    QList<QJsonObject> queriesFor(const QString& topic0) const;

signals:
    void woken();

private:
    chain::HttpResponse answer(const QJsonObject& request);
    chain::HttpResponse answerCall(const QJsonObject& request);
    chain::HttpResponse answerGetLogs(const QJsonObject& request);
    chain::HttpResponse answerFilterChanges(const QJsonObject& request);

    chain::ContractAbi abi_;
    game::GameContract contract_;
};

// The block range of an eth_getLogs filter.
std::pair<quint64, quint64> rangeOf(const QJsonObject& filter);

// Topic 0 of the filter a log request (eth_getLogs, eth_newFilter) carries; empty for others.
inline QString filterTopic0(const QJsonObject& request) {
    return request.value(QLatin1String("params"))
        .toArray()
        .at(0)
        .toObject()
        .value(QLatin1String("topics"))
        .toArray()
        .at(0)
        .toString();
}

} // namespace cascalux::incubadora::testing
