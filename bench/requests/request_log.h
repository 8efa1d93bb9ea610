#pragma once

#include "app/game/chain_client_factory.h"
#include "platform/chain/transport.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <memory>

namespace cascalux::bench {

// One JSON-RPC call sent to the node: its method, the screen whose client sent it, and when,
// in milliseconds since the log began.
struct SentCall {
    QString method;
    QString screen;
    qint64 atMs = 0;
};

// Every call the screens' chain clients send during one game, in order.
class RequestLog {
public:
    RequestLog() { clock_.start(); }

    qint64 nowMs() const { return clock_.elapsed(); }
    void add(const QString& method, const QString& screen);
    const QList<SentCall>& calls() const { return calls_; }
    // The calls of the method, of one screen's clients or (empty screen) of all.
    int count(const QString& method, const QString& screen = {}) const;
    // When the screen's clients sent the method, in order.
    QList<qint64> times(const QString& method, const QString& screen) const;
    // The methods sent, sorted.
    QStringList methods() const;

private:
    QElapsedTimer clock_;
    QList<SentCall> calls_;
};

// Carries the bodies to the node and writes each call they hold into the log (a batch body
// counts one call per entry).
class CountingTransport : public chain::Transport {
public:
    CountingTransport(std::shared_ptr<chain::Transport> node, std::shared_ptr<RequestLog> log,
                      QString screen);

    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override;
    void close() override;

private:
    std::shared_ptr<chain::Transport> node_;
    std::shared_ptr<RequestLog> log_;
    QString screen_;
};

// The app's HTTPS chain clients (with the app's retry policy), each on a counting transport
// that writes under the screen's name.
game::ChainClientFactory countingChainFactory(std::shared_ptr<RequestLog> log, QString screen);

} // namespace cascalux::bench
