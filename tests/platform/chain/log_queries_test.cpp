/*
 * Runs the log queries of the chain client against a scripted transport, so that both the requests
 * sent and the results can be compared exactly. One group checks the JSON built from a filter, the
 * refusal of malformed filters before anything is sent, and the step between contract events and
 * topics. The other walks block ranges with getLogsChunked against RangeNode, which plays a node
 * with a block limit and records the ranges asked for and the progress reported. A walk test sets
 * the node's limits first, runs the coroutine to its end with runTask or failureOf, and reads the
 * records afterwards.
 */
#include "eco_contract.h"
#include "platform/chain/abi_codec.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/contract.h"
#include "platform/chain/get_logs_chunked.h"
#include "platform/crypto/hex.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;

// Lower case matters here: the tests pass upper-case forms of this address in and expect exactly
// this spelling back.
const QString address = "0x5fbdb2315678afecb367f032d93f642f64180aa3";
const QString otherAddress = "0x000000000000000000000000000000000000dead";
// A topic is a 32-byte word, hence 64 hex digits after the prefix.
const QString topic0 = "0x" + QString(64, 'c');
const QString topic1 = "0x" + QString(64, '1');
const QString topic2 = "0x" + QString(64, '2');

// Encodes the number as one full uint256 word, so 10 becomes 62 zeros followed by 0a. The same
// form serves as log data and as an indexed topic.
QString word(int value) {
    return cascalux::crypto::toHex(AbiCodec::encode({AbiType::parse(u"uint256")}, {value}));
}

// A node with one log in every block (its data is the block number) that refuses a query over
// more than maxSpan blocks with the given code and message, and fails a query reaching
// failAtBlock with failure. It notes each range asked for.
struct RangeNode {
    RangeNode()
        : transport(std::make_shared<ScriptedTransport>())
        , client(transport) {
        // The script captures this, so a node must stay where it was built for as long as its
        // transport may be asked.
        transport->setScript([this](const QJsonObject& request) { return answer(request); });
    }

    ScriptedTransport::Answer answer(const QJsonObject& request) {
        const QJsonObject filter = request["params"][0].toObject();
        const quint64 from = parseSmallQuantity(filter["fromBlock"].toString());
        const quint64 to = parseSmallQuantity(filter["toBlock"].toString());
        // Noted before any verdict, so refused and failed ranges appear in the record too; the
        // halving tests depend on that.
        ranges.append({from, to});
        // A set failure goes before the span check and hits any range that contains failAtBlock,
        // whatever its size.
        if (failure && from <= failAtBlock && failAtBlock <= to) {
            return *failure;
        }
        // Both ends are inclusive: 0 to 15 counts as 16 blocks. With maxSpan 0 even a single block
        // is refused.
        if (to - from + 1 > maxSpan) {
            return errorReply(request, refusalCode, refusalMessage);
        }
        QJsonArray logs;
        // Logs leave in ascending block order within a range, whichever way the walk goes, and the
        // order checks build on this.
        for (quint64 block = from; block <= to; ++block) {
            logs.append(QJsonObject{{"address", address},
                                    {"topics", QJsonArray{topic0}},
                                    {"data", word(int(block))},
                                    {"blockNumber", toQuantity(block)}});
        }
        return resultReply(request, logs);
    }

    // Runs the walk with a handler that notes the progress and returns true, so that the handler
    // does not end the walk. The filter's own block fields stay empty because the range is passed
    // separately. The handler captures the node, which therefore has to outlive the task.
    QCoro::Task<QList<Log>> chunked(quint64 from, quint64 to, quint64 span,
                                    LogWalk walk = LogWalk::NewestFirst) {
        return getLogsChunked(
            client, LogFilter{address, topic0, {}, {}, {}}, from, to, span,
            [this](quint64 blocksCovered, const QList<Log>&) {
                covered.append(blocksCovered);
                return true;
            },
            {}, walk);
    }

    std::shared_ptr<ScriptedTransport> transport;
    quint64 maxSpan = std::numeric_limits<quint64>::max();
    int refusalCode = -32005;
    QString refusalMessage = "limit exceeded";
    // Empty means that no range fails this way; the block number below matters only once this is
    // set.
    std::optional<ChainError> failure;
    quint64 failAtBlock = 0;
    QList<std::pair<quint64, quint64>> ranges;
    // Running totals as the walk reports them, not sizes of single ranges: ranges of 4, 4 and 3
    // blocks give 4, 8, 11.
    QList<quint64> covered;
    ChainClient client;
};

using Ranges = QList<std::pair<quint64, quint64>>;

QList<quint64> blocksOf(const QList<Log>& logs) {
    QList<quint64> blocks;
    for (const Log& log : logs) {
        // Dereferences without a check, so the logs passed in must carry a block number, as those
        // of RangeNode do.
        blocks.append(*log.blockNumber);
    }
    return blocks;
}

// A Guardado log of the Eco contract as a node reports it.
Log guardado(const QString& emitter, const QString& author, int numero, const QString& texto) {
    // The contract here supplies just the event topic; the log's address comes from emitter, which
    // lets a test build the same event from a foreign contract.
    const Contract eco(ContractAbi::fromJson(ecoAbi), address);
    Log log;
    log.address = emitter;
    // An address has 40 hex digits, so 24 zeros in front fill the 64-digit topic. The author and
    // the number are indexed and go into topics, while the text goes into data.
    log.topics = QStringList{eco.eventTopic("Guardado"), "0x" + QString(24, '0') + author.mid(2),
                             word(numero)};
    log.data = cascalux::crypto::toHex(AbiCodec::encode({AbiType::parse(u"string")}, {texto}));
    return log;
}

} // namespace

// Test data columns store their values through Qt's meta-type system, which has to know LogFilter
// for the _data methods below.
Q_DECLARE_METATYPE(LogFilter)

class LogQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void filterJson_data() {
        QTest::addColumn<LogFilter>("filter");
        QTest::addColumn<QJsonObject>("json");
        const QJsonObject base{{"address", address}, {"topics", QJsonArray{topic0}}};
        // Takes the object by value, so base stays unchanged and can be reused by the next row.
        auto with = [](QJsonObject object, const QString& key, const QJsonValue& value) {
            object.insert(key, value);
            return object;
        };
        // Upper-casing also turns the prefix into 0X, so it is put back; what is tested is the
        // case of the digits. With no start block the JSON says "latest", and with no end block
        // toBlock is absent.
        QTest::newRow("from the latest block") << LogFilter{address.toUpper().replace("0X", "0x"),
                                                            topic0.toUpper().replace("0X", "0x"),
                                                            {},
                                                            {},
                                                            {}}
                                               << with(base, "fromBlock", "latest");
        QTest::newRow("a block range") << LogFilter{address, topic0, {}, 10, 255}
                                       << with(with(base, "fromBlock", "0xa"), "toBlock", "0xff");
        // The missing value becomes a JSON null that holds its place, since topics match by
        // position: without it topic2 would move from the fourth place to the third. Block 0
        // counts as a given start, not as an absent one.
        QTest::newRow("any value between wanted ones")
            << LogFilter{address, topic0, {topic1, std::nullopt, topic2}, 0, {}}
            << with(with(base, "fromBlock", "0x0"), "topics",
                    QJsonArray{topic0, topic1, QJsonValue::Null, topic2});
        // The null before topic1 stays because it fixes a position, while the one after it
        // constrains nothing and is dropped.
        QTest::newRow("trailing any values left out")
            << LogFilter{address, topic0, {std::nullopt, topic1, std::nullopt}, 0, 0}
            << with(with(with(base, "fromBlock", "0x0"), "toBlock", "0x0"), "topics",
                    QJsonArray{topic0, QJsonValue::Null, topic1});
    }
    // The same JSON reaches eth_getLogs and eth_newFilter.
    void filterJson() {
        QFETCH(LogFilter, filter);
        QFETCH(QJsonObject, json);
        // The two methods need different result types: a list of logs for the query and a filter
        // id for the subscription.
        auto transport = std::make_shared<ScriptedTransport>([](const QJsonObject& request) {
            return resultReply(request, request["method"] == "eth_getLogs"
                                            ? QJsonValue(QJsonArray{})
                                            : QJsonValue("0xf1"));
        });
        ChainClient client(transport);

        // Has to finish before the subscription starts, so that the query is request 0 and the new
        // filter request 1.
        runTask(client.getLogs(filter));
        // The handle is kept until the end of the test, because letting go of it would cancel the
        // subscription.
        const LogSubscriptionHandle subscription = client.subscribeLogs(
            filter, [](const Log&) {}, [](const ChainError&) {});

        // Compares the first two methods and leaves room for later requests, such as a poll or the
        // removal of the filter.
        QCOMPARE(transport->methods().mid(0, 2), QStringList({"eth_getLogs", "eth_newFilter"}));
        QCOMPARE(transport->requests[0]["params"], QJsonArray{json});
        QCOMPARE(transport->requests[1]["params"], QJsonArray{json});
    }

    void refusesMalformedFilters_data() {
        QTest::addColumn<LogFilter>("filter");
        QTest::newRow("short address") << LogFilter{"0x1234", topic0, {}, {}, {}};
        QTest::newRow("short topic 0") << LogFilter{address, "0x12", {}, {}, {}};
        QTest::newRow("malformed indexed topic")
            << LogFilter{address, topic0, {std::nullopt, "0xzz"}, {}, {}};
        // A log carries at most four topics; topic 0 takes one of them, which leaves three for
        // indexed values.
        QTest::newRow("four indexed topics")
            << LogFilter{address, topic0, {topic1, topic1, topic1, topic1}, {}, {}};
        QTest::newRow("range backwards") << LogFilter{address, topic0, {}, 7, 6};
    }
    // The same fault surfaces in two ways: getLogs fails through its task, while subscribeLogs
    // throws from the call itself. The empty request list at the end proves that both refuse
    // before contacting the node.
    void refusesMalformedFilters() {
        QFETCH(LogFilter, filter);
        auto transport = std::make_shared<ScriptedTransport>();
        ChainClient client(transport);
        const auto error = failureOf(client.getLogs(filter));
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::InvalidArgument);
        QVERIFY_THROWS_EXCEPTION(ChainError, (void)client.subscribeLogs(filter, {}, {}));
        QVERIFY(transport->requests.isEmpty());
    }

    // Indexed values become topics as their ABI types say: an address and a number are
    // left-padded words.
    void eventFilterEncodesIndexedValues() {
        const Contract eco(ContractAbi::fromJson(ecoAbi), address.toUpper().replace("0X", "0x"));
        const LogFilter filter = eco.eventFilter("Guardado", {otherAddress, 7});
        QCOMPARE(filter.address, address);
        QCOMPARE(filter.topic0, eco.eventTopic("Guardado"));
        QCOMPARE(filter.indexedTopics,
                 QList<std::optional<QString>>({"0x" + QString(24, '0') + otherAddress.mid(2),
                                                "0x" + QString(63, '0') + "7"}));
        // A value left open keeps its position as an empty entry, so that 7 still applies to the
        // second indexed parameter.
        QCOMPARE(eco.eventFilter("Guardado", {std::nullopt, 7}).indexedTopics.first(),
                 std::nullopt);
        QVERIFY(eco.eventFilter("Guardado").indexedTopics.isEmpty());

        // Ethereum stores an indexed string as its hash and not as the text, so this event is used
        // to check that a string value is refused.
        const Contract named(
            ContractAbi::fromJson(R"([{"type":"event","name":"Nombrado","anonymous":false,
                "inputs":[{"name":"nombre","type":"string","indexed":true}]}])"),
            address);
        // Yields an empty optional when nothing is thrown, so a build that wrongly succeeds shows
        // up as a mismatch with abi.
        const auto failureKind = [](const std::function<void()>& build) {
            try {
                build();
            } catch (const ChainError& error) {
                return std::optional(error.kind());
            }
            return std::optional<ChainError::Kind>();
        };
        const auto abi = std::optional(ChainError::Kind::Abi);
        // Three values for two indexed parameters, then a number in the place of the address, then
        // a string for an indexed string: all are Abi errors.
        QCOMPARE(failureKind([&] { eco.eventFilter("Guardado", {otherAddress, 7, 8}); }), abi);
        QCOMPARE(failureKind([&] { eco.eventFilter("Guardado", {7}); }), abi);
        QCOMPARE(failureKind([&] { named.eventFilter("Nombrado", {"hola"}); }), abi);
    }

    // Of a receipt's logs only this contract's events of that name count, in their order, each
    // with its log; a log that does not decode is no event.
    void eventsInKeepsThisContractsEvents() {
        const Contract eco(ContractAbi::fromJson(ecoAbi), address);
        // Right contract but another topic 0, so it is a different event.
        Log otherEvent = guardado(address, otherAddress, 3, "otro");
        otherEvent.topics[0] = topic0;
        // Address and topics match, but the empty data holds no string to decode.
        Log broken = guardado(address, otherAddress, 5, "roto");
        broken.data = "0x";
        Log last = guardado(address, otherAddress, 4, "cuatro");
        // Set so that the last check can tell whether the event carries its own log along.
        last.blockNumber = 9;
        // Of the numbers 1, 2, 3, 5 and 4 in this order, 2 has a foreign emitter, 3 another topic
        // and 5 broken data, which leaves 1 and 4.
        const QList<Log> logs{guardado(address, otherAddress, 1, "uno"),
                              guardado(otherAddress, otherAddress, 2, "ajeno"), otherEvent, broken,
                              last};

        const QList<ContractEvent> events = eco.eventsIn(logs, "Guardado");

        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].values.value("numero").toInt(), 1);
        QCOMPARE(events[0].values.value("autor").toText(), otherAddress);
        QCOMPARE(events[1].values.value("texto").toText(), "cuatro");
        QCOMPARE(events[1].log.blockNumber, 9u);
    }

    void recognisesRangeRefusals() {
        // Code -32000 stands on both sides, so there the message decides, and "Limit Exceeded"
        // shows that its case does not matter. Timeouts, rate limits and HTTP errors are not
        // refusals, not even a 413 that speaks of size.
        const QList<std::pair<ChainError, bool>> cases{
            {ChainError::rpc(-32005, "query returned more than 10000 results"), true},
            {ChainError::rpc(-32000, "Limit Exceeded"), true},
            {ChainError::rpc(-32600, "eth_getLogs block range is limited to 5000 blocks"), true},
            {ChainError::rpc(-32000, "Log response size too large"), true},
            {ChainError::rpc(-32000, "filter not found"), false},
            {ChainError::rpc(-32000, "header not found"), false},
            {ChainError::timeout(3000ms), false},
            {ChainError::tooManyRequests(), false},
            {ChainError::http(413, "Payload Too Large"), false},
        };
        for (const auto& [error, refusal] : cases) {
            // The rows have no names of their own, so the error text identifies a failing case.
            QVERIFY2(isRangeRefusal(error) == refusal, qPrintable(error.text()));
        }
    }

    void walksRangesNewestFirst_data() {
        QTest::addColumn<quint64>("from");
        QTest::addColumn<quint64>("to");
        QTest::addColumn<quint64>("span");
        QTest::addColumn<quint64>("nodeSpan");
        QTest::addColumn<Ranges>("ranges");
        QTest::addColumn<QList<quint64>>("covered");
        const quint64 any = std::numeric_limits<quint64>::max();
        QTest::newRow("one range")
            << 10ull << 19ull << 100ull << any << Ranges{{10, 19}} << QList<quint64>{10};
        QTest::newRow("one block")
            << 7ull << 7ull << 5ull << any << Ranges{{7, 7}} << QList<quint64>{1};
        QTest::newRow("even ranges")
            << 0ull << 9ull << 5ull << any << Ranges{{5, 9}, {0, 4}} << QList<quint64>{5, 10};
        // Counted from the top in steps of 4: 7 to 10, then 3 to 6, and the 3 blocks that remain,
        // 0 to 2, form the last range.
        QTest::newRow("the oldest range shorter")
            << 0ull << 10ull << 4ull << any << Ranges{{7, 10}, {3, 6}, {0, 2}}
            << QList<quint64>{4, 8, 11};
        // 16 blocks are refused, then 8, and 4 pass as 12 to 15. The walk goes on with 4 although
        // the node would take 5, and refused ranges add nothing to the totals.
        QTest::newRow("halved until the node accepts, then kept small")
            << 0ull << 15ull << 16ull << 5ull
            << Ranges{{0, 15}, {8, 15}, {12, 15}, {8, 11}, {4, 7}, {0, 3}}
            << QList<quint64>{4, 8, 12, 16};
        // Half of 5 is rounded down to 2, so the walk asks for 103 to 104, 101 to 102 and the
        // single block 100.
        QTest::newRow("an odd range halved")
            << 100ull << 104ull << 5ull << 2ull
            << Ranges{{100, 104}, {103, 104}, {101, 102}, {100, 100}} << QList<quint64>{2, 4, 5};
    }
    void walksRangesNewestFirst() {
        QFETCH(quint64, from);
        QFETCH(quint64, to);
        QFETCH(quint64, span);
        QFETCH(quint64, nodeSpan);
        QFETCH(Ranges, ranges);
        QFETCH(QList<quint64>, covered);
        RangeNode node;
        node.maxSpan = nodeSpan;

        const QList<Log> logs = runTask(node.chunked(from, to, span));

        QCOMPARE(node.ranges, ranges);
        QCOMPARE(node.covered, covered);
        // Ranges newest first, each in the node's order.
        QList<quint64> expected;
        for (const auto& [low, high] : ranges) {
            // Refused ranges are in the list but brought no logs, so the node's own limit is
            // applied here to skip them.
            if (high - low + 1 <= nodeSpan) {
                for (quint64 block = low; block <= high; ++block) {
                    expected.append(block);
                }
            }
        }
        QCOMPARE(blocksOf(logs), expected);
    }

    // From the oldest block up, for the first event after a known block: the same ranges and
    // the same halving, mirrored, and the logs in block order.
    void walksRangesOldestFirst_data() {
        QTest::addColumn<quint64>("from");
        QTest::addColumn<quint64>("to");
        QTest::addColumn<quint64>("span");
        QTest::addColumn<quint64>("nodeSpan");
        QTest::addColumn<Ranges>("ranges");
        QTest::addColumn<QList<quint64>>("covered");
        const quint64 any = std::numeric_limits<quint64>::max();
        QTest::newRow("one range")
            << 10ull << 19ull << 100ull << any << Ranges{{10, 19}} << QList<quint64>{10};
        QTest::newRow("even ranges")
            << 0ull << 9ull << 5ull << any << Ranges{{0, 4}, {5, 9}} << QList<quint64>{5, 10};
        // Mirrored, the remainder falls at the upper end: 8 to 10.
        QTest::newRow("the newest range shorter")
            << 0ull << 10ull << 4ull << any << Ranges{{0, 3}, {4, 7}, {8, 10}}
            << QList<quint64>{4, 8, 11};
        // Halving keeps the low end this time: 0 to 15, 0 to 7, 0 to 3, and then upwards in steps
        // of 4.
        QTest::newRow("halved until the node accepts, then kept small")
            << 0ull << 15ull << 16ull << 5ull
            << Ranges{{0, 15}, {0, 7}, {0, 3}, {4, 7}, {8, 11}, {12, 15}}
            << QList<quint64>{4, 8, 12, 16};
    }
    void walksRangesOldestFirst() {
        QFETCH(quint64, from);
        QFETCH(quint64, to);
        QFETCH(quint64, span);
        QFETCH(quint64, nodeSpan);
        QFETCH(Ranges, ranges);
        QFETCH(QList<quint64>, covered);
        RangeNode node;
        node.maxSpan = nodeSpan;

        const QList<Log> logs = runTask(node.chunked(from, to, span, LogWalk::OldestFirst));

        QCOMPARE(node.ranges, ranges);
        QCOMPARE(node.covered, covered);
        QList<quint64> expected;
        // Both the ranges and the logs within them ascend, so the result is simply each block from
        // first to last, with no regrouping by range.
        for (quint64 block = from; block <= to; ++block) {
            expected.append(block);
        }
        QCOMPARE(blocksOf(logs), expected);
    }

    // A node that refuses even one block (public nodes without eth_getLogs) fails the walk with
    // its own error, as does any other failure, which is not taken for a refusal.
    void failuresReachTheCaller_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ranges>("ranges");
        // The span goes 8, 4, 2, 1; a single block cannot be halved, so the refusal itself becomes
        // the result.
        QTest::newRow("refused down to one block")
            << -32005 << "limit exceeded"
            << "RPC error -32005: limit exceeded" << Ranges{{0, 7}, {4, 7}, {6, 7}, {7, 7}};
        // Not a range refusal, so one request is made and no smaller range is tried.
        QTest::newRow("another error reply")
            << -32000 << "header not found"
            << "RPC error -32000: header not found" << Ranges{{0, 7}};
    }
    void failuresReachTheCaller() {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(Ranges, ranges);
        RangeNode node;
        // Turns down each range, so that the code and message of the reply alone decide whether
        // the walk halves or gives up.
        node.maxSpan = 0;
        node.refusalCode = code;
        node.refusalMessage = message;

        const auto error = failureOf(node.chunked(0, 7, 8));

        QVERIFY(error);
        QCOMPARE(error->text(), text);
        QCOMPARE(node.ranges, ranges);
        QVERIFY(node.covered.isEmpty());
    }

    // The range 5 to 9 succeeds, then 0 to 4 contains block 3 and times out. The walk neither
    // halves nor retries, and the caller gets the error instead of the logs already fetched.
    void aFailedRangeEndsTheWalk() {
        RangeNode node;
        node.failure = ChainError::timeout(3000ms);
        node.failAtBlock = 3;
        const auto error = failureOf(node.chunked(0, 9, 5));
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Timeout);
        QCOMPARE(node.ranges, Ranges({{5, 9}, {0, 4}}));
    }

    // The caller stops the walk once it has what it wants; the logs so far come back.
    void handlerStopsTheWalk() {
        RangeNode node;
        int calls = 0;
        const QList<Log> logs =
            runTask(getLogsChunked(node.client, LogFilter{address, topic0, {}, {}, {}}, 0, 99, 10,
                                   [&](quint64, const QList<Log>& rangeLogs) {
                                       ++calls;
                                       // Returning false ends the walk. The range 90 to 99 lacks
                                       // block 85 and 80 to 89 has it, so the second call is the
                                       // last.
                                       return !blocksOf(rangeLogs).contains(85);
                                   }));
        QCOMPARE(calls, 2);
        QCOMPARE(node.ranges, Ranges({{90, 99}, {80, 89}}));
        // The logs of the range that stopped the walk are included: 10 from each of the two.
        QCOMPARE(logs.size(), 20);
    }

    void refusesMalformedRanges() {
        RangeNode node;
        // A range that runs backwards and a span of zero, with which a walk could not advance,
        // both fail before a request goes out.
        for (const auto& error :
             {failureOf(node.chunked(5, 4, 10)), failureOf(node.chunked(0, 4, 0))}) {
            QVERIFY(error);
            QCOMPARE(error->kind(), ChainError::Kind::InvalidArgument);
        }
        QVERIFY(node.ranges.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LogQueriesTest)
#include "log_queries_test.moc"
