#pragma once

#include "platform/chain/chain_error.h"
#include "platform/chain/contract_abi.h"
#include "platform/chain/transport.h"
#include "platform/chain/units.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace cascalux::canastas::testing {

using chain::BigInt;
using chain::Wei;

// The fields of a signed legacy transaction, read back from what was sent.
struct SentTransaction {
    BigInt nonce;
    Wei gasPrice;
    BigInt gasLimit;
    QString to;
    Wei value;
    QByteArray data;

    static SentTransaction fromRaw(const QByteArray& raw);
};

// A node that plays one basket entry: the basket's players and count, the gas estimate, gas
// price and balance, its chain, the entry's receipt and the player number. Every answer comes
// one turn of the event loop later, as a real node's would. A test may hold any request until
// it releases it; closing the node fails what it holds, as closing a connection does.
class FakeEntryNode : public QObject, public chain::Transport {
    Q_OBJECT

public:
    FakeEntryNode();

    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override;
    void close() override;

    // Answers the held requests.
    void release();

    // obtenerJugadores.
    QStringList jugadores;
    // jugadoresEnCanasta; nothing answers with no output at all ("0x").
    std::optional<qint64> participantes = 3;
    // eth_estimateGas answers the estimate, or fails with this error reply's message.
    BigInt estimate = 100000;
    std::optional<QString> estimateFailure;
    Wei gasPrice = Wei(1000000000);
    Wei balance = Wei(1000000000000000000);
    quint64 chainId = 56;
    // eth_getTransactionReceipt answers null this many times before the receipt.
    int receiptAfter = 0;
    bool receiptStatus = true;
    quint64 receiptBlock = 77;
    // numeroDeJugador answers these in turn, the last one again and again; nothing answers
    // with no output at all.
    QList<std::optional<qint64>> numeros{42};
    // Requests for which this says true wait until release() or close().
    std::function<bool(const QJsonObject& request)> hold;

    // Requests waiting for release().
    int holding = 0;
    QStringList methods;
    // The signed transactions sent, in order.
    QList<QByteArray> sent;
    bool closed = false;

signals:
    void woken();

private:
    chain::HttpResponse answer(const QJsonObject& request);
    chain::HttpResponse answerCall(const QJsonObject& request);
    chain::HttpResponse answerSend(const QJsonObject& request);
    chain::HttpResponse answerReceipt(const QJsonObject& request);
    chain::HttpResponse output(const QJsonObject& request, const QString& function,
                               const std::optional<chain::AbiValue>& value) const;

    chain::ContractAbi abi_;
    int receiptPolls_ = 0;
    int numeroReads_ = 0;
};

// The method of a JSON-RPC request.
inline QString methodOf(const QJsonObject& request) {
    return request.value(QLatin1String("method")).toString();
}

// Whether the request is an eth_call of that function of the game contract.
bool callsFunction(const QJsonObject& request, const QString& function);

} // namespace cascalux::canastas::testing
