// "🩺 Probar RPCs" against the devnet's HTTPS front playing a public node's fault on each path:
// every endpoint gets its own mark, within its time bound, with a bounded set of requests, and
// each result comes as soon as its endpoint is done.
#include "app/game/endpoint_health_check.h"
#include "counting_chain_factory.h"
#include "devnet_faults.h"
#include "platform/chain/chain_client.h"
#include "task_runner.h"

#include <QtTest>
#include <array>
#include <functional>

using namespace cascalux;
using game::EndpointHealth;
using game::testing::DevnetFaults;
using std::chrono::milliseconds;

namespace {

// The bounds of the check: a round trip of the slow front is past the slow threshold, and the
// hanging front answers only after the whole check's bound.
constexpr int kSlowReplyMs = 400;
constexpr int kHangingReplyMs = 8000;
constexpr int kLagBlocks = 25;
const game::EndpointHealthLimits kLimits{milliseconds(6000), milliseconds(250), 20, 10};
const QString kGameContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");

const QStringList kEveryProbe{"eth_blockNumber", "eth_chainId",          "eth_getLogs",
                              "eth_newFilter",   "eth_getFilterChanges", "eth_uninstallFilter"};
const QStringList kFirstOnly{"eth_blockNumber"};
const QStringList kUpToTheChainId{"eth_blockNumber", "eth_chainId"};

// One endpoint of the check: its front path's fault, the mark it must get and what it is sent.
struct Endpoint {
    const char* name;
    std::function<bool(DevnetFaults&)> fault;
    QString mark;
    QStringList sent;
};

const std::array kEndpoints{
    Endpoint{"sound", [](DevnetFaults&) { return true; }, "🟢", kEveryProbe},
    Endpoint{"slow", [](DevnetFaults& f) { return f.delayReplies(kSlowReplyMs); }, "🟡 lento",
             kEveryProbe},
    Endpoint{"no eth_getLogs",
             [](DevnetFaults& f) { return f.refuseMethod(QStringLiteral("eth_getLogs")); },
             "⚠️ sin eth_getLogs", kEveryProbe},
    Endpoint{"drops filters", [](DevnetFaults& f) { return f.forgetFilters(); },
             "⚠️ sin filtros", kEveryProbe},
    Endpoint{"another chain", [](DevnetFaults& f) { return f.answerChainId(97); },
             "⚠️ otra red", kUpToTheChainId},
    Endpoint{"lagging", [](DevnetFaults& f) { return f.lagBlocks(kLagBlocks); }, "⚠️ atrasado",
             kEveryProbe},
    Endpoint{"hanging", [](DevnetFaults& f) { return f.delayReplies(kHangingReplyMs); },
             "🔴 sin respuesta", kFirstOnly},
};

QString markOf(const EndpointHealth& health, const QList<EndpointHealth>& all) {
    return game::healthMarkText(game::healthMark(health, 56, game::highestBlock(all, 56), kLimits),
                                health);
}

} // namespace

class EndpointHealthDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The lagging front must have blocks to lag behind.
        QVERIFY(game::testing::mineOnDevnet(kLagBlocks + 5));
        for (std::size_t i = 0; i < kEndpoints.size(); ++i) {
            QVERIFY2(kEndpoints[i].fault(fronts_[i]), kEndpoints[i].name);
            urls_ << fronts_[i].url();
        }
        downUrl_ = game::testing::closedPortUrl();
        QVERIFY(!downUrl_.isEmpty());
        urls_ << downUrl_;
    }

    void eachEndpointGetsItsMarkWithABoundedSetOfRequests() {
        game::testing::CountingChainFactory counting;
        game::EndpointHealthCheck check(counting.factory(), kGameContract, 56, kLimits);
        QList<EndpointHealth> results;
        qsizetype arrivedWhileRunning = 0;
        bool finished = false;
        check.start(
            urls_,
            [&](const EndpointHealth& health) {
                results.append(health);
                arrivedWhileRunning += check.running() ? 1 : 0;
            },
            [&] { finished = true; });
        QVERIFY(check.running());
        QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);

        QCOMPARE(results.size(), urls_.size());
        // The results came one by one, the quick ones first, the one the bound cut off last.
        QCOMPARE(arrivedWhileRunning, urls_.size() - 1);
        QCOMPARE(results.constLast().url, fronts_[6].url());
        QCOMPARE(results.at(results.size() - 2).url, fronts_[1].url());
        for (std::size_t i = 0; i < kEndpoints.size(); ++i) {
            const Endpoint& endpoint = kEndpoints[i];
            const QString url = fronts_[i].url();
            const auto health = std::find_if(results.begin(), results.end(),
                                             [&](const auto& r) { return r.url == url; });
            QVERIFY2(health != results.end(), endpoint.name);
            QVERIFY2(
                markOf(*health, results).startsWith(endpoint.mark),
                qPrintable(QStringLiteral("%1: %2").arg(endpoint.name, markOf(*health, results))));
            QCOMPARE(counting.sent(url), endpoint.sent);
        }
        const auto down = std::find_if(results.begin(), results.end(),
                                       [&](const auto& r) { return r.url == downUrl_; });
        QCOMPARE(markOf(*down, results), QStringLiteral("🔴 sin respuesta"));
        QCOMPARE(counting.sent(downUrl_), kFirstOnly);
        // The hanging front was cut off by the bound, not by the transport's own 30 s limit.
        QVERIFY(results.constLast().timedOut);
    }

    void aCheckEndedMidwayTellsNothingMore() {
        int told = 0;
        auto check = std::make_unique<game::EndpointHealthCheck>(game::appChainClientFactory(),
                                                                 kGameContract, 56, kLimits);
        check->start(
            {fronts_[1].url(), fronts_[6].url()}, [&](const EndpointHealth&) { ++told; },
            [&] { ++told; });
        // The slow front has taken the first request and not answered yet.
        QTest::qWait(kSlowReplyMs / 2);
        check.reset();
        QTest::qWait(2 * kSlowReplyMs);
        QCOMPARE(told, 0);
    }

private:
    std::array<DevnetFaults, kEndpoints.size()> fronts_;
    QStringList urls_;
    QString downUrl_;
};

QTEST_GUILESS_MAIN(EndpointHealthDevnetTest)
#include "endpoint_health_devnet_test.moc"
