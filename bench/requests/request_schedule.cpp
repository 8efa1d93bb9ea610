#include "request_schedule.h"

#include <algorithm>

namespace cascalux::bench {

namespace {

using std::chrono::milliseconds;

const QString kNest = QStringLiteral("nido-1");
const QString kBasket = QStringLiteral("canastas");
const QString kIncubator = QStringLiteral("incubadora");

const QString kBalance = QStringLiteral("eth_getBalance");
const QString kCall = QStringLiteral("eth_call");
const QString kReceipt = QStringLiteral("eth_getTransactionReceipt");
const QString kNewFilter = QStringLiteral("eth_newFilter");
const QString kFilterChanges = QStringLiteral("eth_getFilterChanges");
const QString kUninstall = QStringLiteral("eth_uninstallFilter");
const QString kBlockNumber = QStringLiteral("eth_blockNumber");
const QString kLogs = QStringLiteral("eth_getLogs");
const QString kSend = QStringLiteral("eth_sendRawTransaction");

// A periodic timer over a span: nothing at its start, one call per whole period. Qt's timers
// are coarse: each period may end up to 5 % early, so a span holds as many ticks as it does of
// 95 % of the period.
int ticks(qint64 spanMs, milliseconds period) {
    return spanMs > 0 ? static_cast<int>(spanMs * 100 / (period.count() * 95)) : 0;
}

// A poll over a wait: one call at its start, then one per whole interval.
int polls(qint64 spanMs, milliseconds interval) {
    return spanMs >= 0 ? 1 + ticks(spanMs, interval) : 0;
}

// How long a flow's poll of the method ran: from its first call to its last (-1 for none).
qint64 pollSpan(const QList<qint64>& times) {
    return times.isEmpty() ? -1 : times.last() - times.first();
}

// The calls of the method by the screen from the moment on.
QList<qint64> timesFrom(const RequestLog& log, const QString& method, const QString& screen,
                        qint64 fromMs) {
    QList<qint64> times = log.times(method, screen);
    times.erase(times.begin(), std::lower_bound(times.begin(), times.end(), fromMs));
    return times;
}

// The installation of the screen's first filter, or -1.
qint64 filterInstalled(const RequestLog& log, const QString& screen) {
    const QList<qint64> times = log.times(kNewFilter, screen);
    return times.isEmpty() ? -1 : times.first();
}

class Schedule {
public:
    void add(const QString& method, int calls) { calls_[method] += calls; }
    // The steps of a flow that each send one call.
    void addEach(const QStringList& methods) {
        for (const QString& method : methods) {
            add(method, 1);
        }
    }
    const QMap<QString, int>& calls() const { return calls_; }

private:
    QMap<QString, int> calls_;
};

// A nest screen from its opening until it is covered (or the game ends): the balance read once
// the wallet is loaded and then once per period, the three nests' prices once.
void nestScreen(Schedule& s, qint64 shownMs, milliseconds balancePeriod) {
    s.add(kBalance, 1 + ticks(shownMs, balancePeriod));
    s.add(kCall, 3);
}

// The entry payment: price, balance and contract nonce; the HashGenerado filter installed; gas
// price, gas estimate, chain ID and pending nonce for the signature; the send. Then the filter
// polled once per interval until the payment hash shows and removed, and the receipt asked
// from the send once per interval until it comes.
void payment(Schedule& s, const GameTimings& t, const RequestLog& log) {
    s.addEach({kCall, kBalance, kCall, kNewFilter, QStringLiteral("eth_gasPrice"),
               QStringLiteral("eth_estimateGas"), QStringLiteral("eth_chainId"),
               QStringLiteral("eth_getTransactionCount"), kSend, kUninstall});
    const QList<qint64> removed = log.times(kUninstall, kNest);
    if (!removed.isEmpty()) {
        s.add(kFilterChanges,
              ticks(removed.first() - filterInstalled(log, kNest), t.payment.hashWait.filterPoll));
    }
    const milliseconds receiptEvery =
        std::min(t.payment.hashWait.receiptEvery, t.payment.receiptInterval);
    s.add(kReceipt, polls(pollSpan(log.times(kReceipt, kNest)), receiptEvery));
}

// The basket screen from its opening until the incubator covers it: the balance once and then
// once per period; the entry: the basket's players and the hash's use read, then gas estimate,
// gas price, balance, chain ID and pending nonce, the send; the receipt asked once per interval
// until it comes, then the player's number once per interval until the contract gives it.
void basketScreen(Schedule& s, const GameMarks& m, const GameTimings& t, const RequestLog& log) {
    s.add(kBalance, 1 + ticks(m.incubatorShown - m.basketShown, t.basketBalancePeriod));
    s.addEach({kCall, kCall, QStringLiteral("eth_estimateGas"), QStringLiteral("eth_gasPrice"),
               kBalance, QStringLiteral("eth_chainId"), QStringLiteral("eth_getTransactionCount"),
               kSend});
    s.add(kReceipt, polls(pollSpan(log.times(kReceipt, kBasket)), t.basketEntry.receiptInterval));
    const QList<qint64> sent = log.times(kSend, kBasket);
    if (!sent.isEmpty()) {
        s.add(kCall, polls(pollSpan(timesFrom(log, kCall, kBasket, sent.first())),
                           t.basketEntry.numeroInterval));
    }
}

// The incubator: the participants read at once and once per poll period until the basket is
// full; the winner's filter installed, polled once per interval until the winner is known, and
// removed; the winner searched (the latest block, then the logs of one range) at once, once per
// fallback wait, and once more when the filter delivers the declaration; the draw's payouts read
// once (PagoFallido, Reembolsado).
void incubator(Schedule& s, const GameMarks& m, const GameTimings& t, const RequestLog& log) {
    const incubadora::IncubadoraTimings& timings = t.incubator;
    // The screen starts reading as it is built, a moment before it is on top.
    const QList<qint64> reads = log.times(kCall, kIncubator);
    const qint64 start = reads.isEmpty() ? m.incubatorShown : reads.first();
    s.add(kCall, polls(m.drawStarted - start, timings.pollPeriod));
    s.addEach({kNewFilter, kUninstall});
    s.add(kFilterChanges,
          ticks(m.winnerKnown - filterInstalled(log, kIncubator), timings.filterPoll));
    const int searches = polls(m.winnerKnown - start, timings.fallbackWait) + 1;
    s.add(kBlockNumber, searches);
    s.add(kLogs, searches + 2);
}

} // namespace

QMap<QString, int> scheduledCalls(const GameMarks& marks, const GameTimings& timings,
                                  const RequestLog& log) {
    Schedule s;
    nestScreen(s, marks.basketShown - marks.nestShown, timings.balancePeriod);
    payment(s, timings, log);
    basketScreen(s, marks, timings, log);
    incubator(s, marks, timings, log);
    nestScreen(s, marks.end - marks.newNestShown, timings.balancePeriod);
    return s.calls();
}

} // namespace cascalux::bench
