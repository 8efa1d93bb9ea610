/*
 * Follows log subscriptions from the installed filter through its polls to their end, which comes
 * by cancelling, by letting go of the handle, by closing or deleting the client, or by an error
 * from the node. FilterNode plays the node and records polls, removed filters, delivered data and
 * reported errors. Polling runs on the event loop, so the tests wait with the QTRY macros for
 * something to happen, and with qWait over several intervals to show that nothing more does.
 */
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "scripted_transport.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;

// Short enough that a wait of five intervals, 50 ms, leaves room for further polls if a
// subscription wrongly goes on.
constexpr auto shortInterval = 10ms;
// Mixed case on purpose: the request is expected to carry the address in lower case, as the node's
// logs do.
const QString contract = "0x5FbDB2315678afecb367f032d93F642f64180aa3";
const QString topic0 = "0x" + QString(64, 'c');
const LogFilter filter{contract, topic0, {}, {}, {}};

// The logs differ in their data alone, which is what the tests use to tell them apart.
QJsonObject logWithData(const QString& data) {
    return QJsonObject{{"address", contract.toLower()},
                       {"topics", QJsonArray{topic0}},
                       {"data", data},
                       {"blockNumber", "0x1"}};
}

// A node with filters: answers eth_newFilter with the next id ("0xf1", "0xf2", ...) and each
// poll with no logs; tests replace the script where they need more.
struct FilterNode {
    FilterNode()
        : transport(std::make_shared<ScriptedTransport>())
        , client(transport) {
        transport->setScript([this](const QJsonObject& request) { return answer(request); });
    }

    // Any method other than the two named counts as a poll. A test that answers polls itself
    // without calling this must also count them itself.
    ScriptedTransport::Answer answer(const QJsonObject& request) {
        const QString method = request["method"].toString();
        if (method == "eth_newFilter") {
            if (refuseFilter) {
                return errorReply(request, -32601, "the method eth_newFilter does not exist");
            }
            // Incremented before use, so the first id is 0xf1 and ids follow the order in which
            // filters were installed.
            return resultReply(request, QString("0xf%1").arg(++filters));
        }
        if (method == "eth_uninstallFilter") {
            uninstalled.append(request["params"][0].toString());
            // Once true it stays true, so a single removal that arrives after the transport closed
            // is enough to be noticed.
            closedBeforeUninstall |= transport->closed;
            return resultReply(request, true);
        }
        ++polls;
        return resultReply(request, QJsonArray{});
    }

    // The handlers write into this node, so it has to outlive the subscription.
    LogSubscriptionHandle subscribe() {
        return client.subscribeLogs(
            filter, [this](const Log& log) { received.append(log.data); },
            [this](const ChainError& error) { ends.append(error.text()); }, shortInterval);
    }

    std::shared_ptr<ScriptedTransport> transport;
    bool refuseFilter = false;
    int filters = 0;
    int polls = 0;
    QStringList uninstalled;
    bool closedBeforeUninstall = false;
    QStringList received;
    // Holds the errors a subscription ended with; cancelling and closing are expected to leave it
    // empty.
    QStringList ends;
    // Last, so that it goes first: closing it still reaches the node's script.
    ChainClient client;
};

} // namespace

class LogSubscriptionTest : public QObject {
    Q_OBJECT

private slots:
    void deliversEachLogUntilCancelled() {
        FilterNode node;
        node.transport->setScript([&node](const QJsonObject& request) {
            // Called first because it counts the poll: the first one sees polls at 1 and takes
            // script[0]. From the fourth on, the node's own empty answer is used.
            auto answer = node.answer(request);
            if (request["method"] == "eth_getFilterChanges" && node.polls <= 3) {
                // The malformed entry between two good ones must be skipped without losing 0x02 or
                // ending the subscription, and the empty second reply must not stop the polling.
                const QList<QJsonArray> script{
                    {logWithData("0x01"), QJsonObject{{"broken", true}}, logWithData("0x02")},
                    {},
                    {logWithData("0x03")}};
                return resultReply(request, script[node.polls - 1]);
            }
            return answer;
        });
        LogSubscriptionHandle subscription = node.subscribe();

        QTRY_COMPARE(node.received, QStringList({"0x01", "0x02", "0x03"}));
        QCOMPARE(node.transport->requests[0]["params"],
                 QJsonArray({QJsonObject{{"address", contract.toLower()},
                                         {"topics", QJsonArray{topic0}},
                                         {"fromBlock", "latest"}}}));
        QCOMPARE(node.transport->requests[1]["params"], QJsonArray({"0xf1"}));
        QVERIFY(subscription->isActive());
        QCOMPARE(subscription->filterId(), "0xf1");

        subscription->cancel();
        // Read right after cancelling, so that any poll during the wait below would show as a
        // difference.
        const int pollsAtCancel = node.polls;
        QTest::qWait(5 * shortInterval.count());
        QCOMPARE(node.uninstalled, QStringList{"0xf1"});
        QCOMPARE(node.polls, pollsAtCancel);
        QVERIFY(!subscription->isActive());
        QVERIFY(node.ends.isEmpty());
    }

    // A node that refuses the filter, or forgets it, ends the subscription with its error.
    void endsWhenTheNodeRefuses() {
        FilterNode refusing;
        refusing.refuseFilter = true;
        LogSubscriptionHandle refused = refusing.subscribe();
        QTRY_COMPARE(refusing.ends.size(), 1);
        QVERIFY(refusing.ends[0].contains("RPC error -32601"));
        QVERIFY(!refused->isActive());
        // Without a filter id there is nothing to poll.
        QCOMPARE(refusing.polls, 0);

        FilterNode forgetting;
        forgetting.transport->setScript([&forgetting](const QJsonObject& request) {
            if (request["method"] == "eth_getFilterChanges") {
                ++forgetting.polls;
                return errorReply(request, -32000, "filter not found");
            }
            return forgetting.answer(request);
        });
        LogSubscriptionHandle forgotten = forgetting.subscribe();
        QTRY_COMPARE(forgetting.ends, QStringList{"RPC error -32000: filter not found"});
        // Leaves time for a second poll or a second report, neither of which may follow once the
        // error has ended the subscription.
        QTest::qWait(5 * shortInterval.count());
        QCOMPARE(forgetting.polls, 1);
        QCOMPARE(forgetting.ends.size(), 1);
        QVERIFY(!forgotten->isActive());
    }

    // A poll lost on the way is not the node refusing the filter: the next one goes out.
    void keepsPollingAfterAFailedPoll() {
        FilterNode node;
        // The return type is spelled out because the branches return different types, an error and
        // a reply.
        node.transport->setScript([&node](const QJsonObject& request) -> ScriptedTransport::Answer {
            // The counter rises after the comparison: the first poll sees 0 and times out, the
            // second raises it to 2 and gets the log below, and later ones get an empty list.
            // Other methods do not touch it, since the method is compared first.
            if (request["method"] == "eth_getFilterChanges" && node.polls++ == 0) {
                return ChainError::timeout(3000ms);
            }
            if (request["method"] == "eth_getFilterChanges") {
                return resultReply(request, node.polls == 2 ? QJsonArray{logWithData("0x07")}
                                                            : QJsonArray{});
            }
            return node.answer(request);
        });
        LogSubscriptionHandle subscription = node.subscribe();
        QTRY_COMPARE(node.received, QStringList{"0x07"});
        QVERIFY(subscription->isActive());
        QVERIFY(node.ends.isEmpty());
    }

    void handlerMayCancelDuringDelivery() {
        FilterNode node;
        // Declared ahead of the call because the handler uses it by reference; this relies on the
        // first delivery coming after the assignment.
        LogSubscriptionHandle subscription;
        node.transport->setScript([&node](const QJsonObject& request) {
            if (request["method"] == "eth_getFilterChanges") {
                ++node.polls;
                // Two logs in one reply, so that cancelling at the first has to hold back the
                // second, which has already arrived.
                return resultReply(request, QJsonArray{logWithData("0x01"), logWithData("0x02")});
            }
            return node.answer(request);
        });
        subscription = node.client.subscribeLogs(
            filter,
            [&](const Log& log) {
                node.received.append(log.data);
                subscription->cancel();
            },
            [](const ChainError&) {}, shortInterval);
        QTRY_COMPARE(node.received, QStringList{"0x01"});
        QTest::qWait(5 * shortInterval.count());
        QCOMPARE(node.received, QStringList{"0x01"});
        QCOMPARE(node.uninstalled, QStringList{"0xf1"});
    }

    // A screen may drop its client from inside a handler; nothing runs on afterwards.
    void handlerMayDestroyTheClient() {
        // The test holds the transport itself, so it can still be examined after the client is
        // gone.
        auto transport = std::make_shared<ScriptedTransport>([](const QJsonObject& request) {
            if (request["method"] == "eth_getFilterChanges") {
                return resultReply(request, QJsonArray{logWithData("0x01"), logWithData("0x02")});
            }
            return resultReply(request, "0xf1");
        });
        auto* client = new ChainClient(transport);
        QStringList received;
        LogSubscriptionHandle subscription = client->subscribeLogs(
            filter,
            [&](const Log& log) {
                received.append(log.data);
                // The rest of the reply must not reach this handler: a second call would delete
                // the client again.
                delete client;
            },
            [](const ChainError&) {}, shortInterval);
        // The handle turns null when its subscription is destroyed along with the client.
        QTRY_VERIFY(!subscription.get());
        QTest::qWait(5 * shortInterval.count());
        QCOMPARE(received, QStringList{"0x01"});
        QVERIFY(transport->closed);
        // The filter is still removed on the node while the client is being destroyed, and no
        // request follows it.
        QCOMPARE(transport->methods().last(), "eth_uninstallFilter");
    }

    // Letting go of a handle cancels its subscription, which removes the node's filter, and
    // deletes it; a handle moved away from cancels nothing.
    void handleCancelsWhenItGoes() {
        FilterNode node;
        // Becomes null when the object is deleted, which tells deletion apart from mere
        // cancelling.
        QPointer<LogSubscription> first;
        {
            LogSubscriptionHandle kept;
            {
                LogSubscriptionHandle handle = node.subscribe();
                first = handle.get();
                // A poll proves that the filter is installed; before that there would be no id to
                // remove.
                QTRY_VERIFY(node.polls >= 1);
                kept = std::move(handle);
            }
            QVERIFY(kept.isActive());
            QVERIFY(node.uninstalled.isEmpty());

            // Assigning over an active handle lets go of the first subscription, which removes
            // 0xf1, while the new one receives 0xf2.
            kept = node.subscribe();
            QTRY_COMPARE(node.uninstalled, QStringList{"0xf1"});
            QTRY_VERIFY(!first);
            // Waits for the second id before the scope ends, so that its removal can be observed
            // afterwards.
            QTRY_COMPARE(kept->filterId(), "0xf2");
        }
        QTRY_COMPARE(node.uninstalled, QStringList({"0xf1", "0xf2"}));
        const int polls = node.polls;
        QTest::qWait(5 * shortInterval.count());
        QCOMPARE(node.polls, polls);
        QVERIFY(node.ends.isEmpty());
    }

    // Closing removes every filter the client installed, then releases the connection.
    void closeUninstallsFiltersThenReleases() {
        FilterNode node;
        LogSubscriptionHandle first = node.subscribe();
        LogSubscriptionHandle second = node.subscribe();
        QTRY_VERIFY(node.polls >= 2);

        node.client.close();

        // Compared without waiting, so both removals must have been sent by the time close
        // returns.
        QCOMPARE(node.uninstalled, QStringList({"0xf1", "0xf2"}));
        QVERIFY(!node.closedBeforeUninstall);
        QVERIFY(node.transport->closed);
        QVERIFY(!first->isActive() && !second->isActive());
        const int pollsAtClose = node.polls;
        QTest::qWait(5 * shortInterval.count());
        QCOMPARE(node.polls, pollsAtClose);
        QVERIFY(node.ends.isEmpty());
        // A closed client refuses a new subscription by throwing from the call, not through the
        // error handler.
        QVERIFY_THROWS_EXCEPTION(ChainError, node.subscribe());
    }
};

QTEST_GUILESS_MAIN(LogSubscriptionTest)
#include "log_subscription_test.moc"
