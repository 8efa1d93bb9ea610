#include "app/game/endpoint_health_check.h"

#include "app/game/diagnostic.h"
#include "platform/chain/chain_error.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace cascalux::game {

namespace {

using std::chrono::milliseconds;

QString hex(quint64 number) {
    return QStringLiteral("0x") + QString::number(number, 16);
}

// One endpoint's check: its client, its time and what it has answered so far. The probes
// below touch nothing else, so they may resume after the check has gone.
struct Probe {
    std::shared_ptr<chain::ChainClient> client;
    QDeadlineTimer deadline;
    QString contractAddress;
    quint64 logRangeBlocks = 0;
    EndpointHealth health;

    // The time left for the next request; nothing once it has run out.
    std::optional<milliseconds> timeLeft() {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            health.timedOut = true;
            return std::nullopt;
        }
        return milliseconds(left);
    }
};

// The answer of one request, or how it failed.
template <typename T> struct Answer {
    std::optional<T> value;
    bool timedOut = false;
};

template <typename T> QCoro::Task<Answer<T>> answerOf(QCoro::Task<T> request) {
    // Built step by step: GCC 12 miscompiles a co_await inside an initialiser.
    Answer<T> answer;
    try {
        T value = co_await std::move(request);
        answer.value = std::move(value);
    } catch (const chain::ChainError& failure) {
        answer.timedOut = failure.kind() == chain::ChainError::Kind::Timeout;
    } catch (...) {
        // Any other failure leaves the answer empty.
    }
    co_return answer;
}

QCoro::Task<Answer<QJsonValue>> ask(Probe& probe, QString method, QJsonArray params) {
    const std::optional<milliseconds> left = probe.timeLeft();
    if (!left) {
        co_return Answer<QJsonValue>{std::nullopt, true};
    }
    QCoro::Task<Answer<QJsonValue>> asking =
        answerOf(probe.client->request(std::move(method), std::move(params), *left));
    Answer<QJsonValue> answer = co_await std::move(asking);
    probe.health.timedOut = probe.health.timedOut || answer.timedOut;
    co_return answer;
}

// First of all, so that every endpoint's block is read at about the same moment and the
// blocks compare fairly.
QCoro::Task<> probeLatestBlock(Probe& probe) {
    const std::optional<milliseconds> left = probe.timeLeft();
    if (!left) {
        co_return;
    }
    QCoro::Task<Answer<quint64>> asking = answerOf(probe.client->blockNumber(*left));
    const Answer<quint64> answer = co_await std::move(asking);
    probe.health.latestBlock = answer.value;
    probe.health.timedOut = answer.timedOut;
}

// Its round trip, on the connection the first request opened, is the latency.
QCoro::Task<> probeChainId(Probe& probe) {
    const std::optional<milliseconds> left = probe.timeLeft();
    if (!left) {
        co_return;
    }
    QElapsedTimer roundTrip;
    roundTrip.start();
    QCoro::Task<Answer<quint64>> asking = answerOf(probe.client->chainId(*left));
    const Answer<quint64> answer = co_await std::move(asking);
    probe.health.timedOut = answer.timedOut;
    if (answer.value) {
        probe.health.chainId = answer.value;
        probe.health.latency = milliseconds(roundTrip.elapsed());
    }
}

QCoro::Task<> probeLogs(Probe& probe) {
    const quint64 latest = *probe.health.latestBlock;
    const quint64 from = latest - std::min(latest, probe.logRangeBlocks - 1);
    const QJsonObject range{{QStringLiteral("address"), probe.contractAddress},
                            {QStringLiteral("fromBlock"), hex(from)},
                            {QStringLiteral("toBlock"), hex(latest)}};
    QCoro::Task<Answer<QJsonValue>> asking =
        ask(probe, QStringLiteral("eth_getLogs"), QJsonArray{range});
    const Answer<QJsonValue> answer = co_await std::move(asking);
    if (!answer.timedOut) {
        probe.health.servesLogs = answer.value && answer.value->isArray();
    }
}

QCoro::Task<> probeFilter(Probe& probe) {
    const QJsonObject filter{{QStringLiteral("address"), probe.contractAddress},
                             {QStringLiteral("fromBlock"), hex(*probe.health.latestBlock)}};
    QCoro::Task<Answer<QJsonValue>> installing =
        ask(probe, QStringLiteral("eth_newFilter"), QJsonArray{filter});
    const Answer<QJsonValue> installed = co_await std::move(installing);
    if (installed.timedOut) {
        co_return;
    }
    if (!installed.value || !installed.value->isString()) {
        probe.health.keepsFilters = false;
        co_return;
    }
    const QJsonArray id{*installed.value};
    QCoro::Task<Answer<QJsonValue>> polling =
        ask(probe, QStringLiteral("eth_getFilterChanges"), id);
    const Answer<QJsonValue> changes = co_await std::move(polling);
    if (!changes.timedOut) {
        probe.health.keepsFilters = changes.value && changes.value->isArray();
    }
    QCoro::Task<Answer<QJsonValue>> uninstalling =
        ask(probe, QStringLiteral("eth_uninstallFilter"), id);
    // Named: GCC 12 destroys a discarded co_await result twice.
    [[maybe_unused]] const Answer<QJsonValue> uninstalled = co_await std::move(uninstalling);
}

// The probes in order, each only when the one before has answered as needed.
QCoro::Task<> probeAll(Probe& probe, quint64 wantedChainId) {
    QCoro::Task<> latestBlock = probeLatestBlock(probe);
    co_await std::move(latestBlock);
    if (!probe.health.latestBlock) {
        co_return;
    }
    QCoro::Task<> chainId = probeChainId(probe);
    co_await std::move(chainId);
    if (probe.health.chainId != wantedChainId) {
        co_return;
    }
    QCoro::Task<> logs = probeLogs(probe);
    co_await std::move(logs);
    if (!probe.health.timedOut) {
        QCoro::Task<> filter = probeFilter(probe);
        co_await std::move(filter);
    }
}

} // namespace

EndpointHealthCheck::EndpointHealthCheck(ChainClientFactory factory, QString contractAddress,
                                         quint64 wantedChainId, EndpointHealthLimits limits)
    : factory_(std::move(factory))
    , contractAddress_(std::move(contractAddress))
    , wantedChainId_(wantedChainId)
    , limits_(limits) {
}

EndpointHealthCheck::~EndpointHealthCheck() {
    lifetime_.end();
    // Requests still on their way fail at once; their checks find the lifetime ended.
    for (const auto& client : std::exchange(clients_, {})) {
        client->close();
    }
}

void EndpointHealthCheck::start(const QStringList& urls, Checked onChecked, Finished onFinished) {
    onChecked_ = std::move(onChecked);
    onFinished_ = std::move(onFinished);
    pending_ = static_cast<int>(urls.size());
    for (const QString& url : urls) {
        check(url);
    }
}

QCoro::Task<> EndpointHealthCheck::check(QString url) {
    const auto alive = lifetime_.guard();
    Probe probe{nullptr, QDeadlineTimer(limits_.perEndpoint), contractAddress_,
                std::max<quint64>(limits_.logRangeBlocks, 1), EndpointHealth(url)};
    try {
        probe.client = factory_(url);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo crear el cliente para probar ") + url +
                   QStringLiteral(": ") + failureText(std::current_exception()));
        report(probe.health, nullptr);
        co_return;
    }
    clients_.append(probe.client);
    QCoro::Task<> probing = probeAll(probe, wantedChainId_);
    co_await std::move(probing);
    if (alive) {
        report(probe.health, probe.client);
    }
}

void EndpointHealthCheck::report(const EndpointHealth& health,
                                 const std::shared_ptr<chain::ChainClient>& client) {
    if (client) {
        clients_.removeOne(client);
        client->close();
    }
    --pending_;
    // Either callback may end the check: nothing of it is touched after them.
    const Checked onChecked = onChecked_;
    const Finished onFinished = pending_ == 0 ? onFinished_ : Finished();
    onChecked(health);
    if (onFinished) {
        onFinished();
    }
}

} // namespace cascalux::game
