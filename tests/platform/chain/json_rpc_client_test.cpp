/*
 * Tests the JSON-RPC layer and the typed calls above it without a network. A ScriptedTransport
 * stands where the node would be: its script turns each request into a reply, and it records
 * requests and time limits for later checks. JsonRpcClient is tested for framing and for turning
 * replies into ChainError, ChainClient for the parameters it sends and the results it accepts or
 * refuses. Calls are run through runTask when they should succeed and through failureOf when the
 * error is wanted. Table-driven tests build a fresh client per row, so the request under test has
 * id 1.
 */
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/json_rpc_client.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

// Lets the error kind serve as a column type in the test tables.
Q_DECLARE_METATYPE(ChainError::Kind)

namespace {

using namespace std::chrono_literals;

// Capital letters on purpose: the client is expected to send and return addresses in lower case,
// which lowerAddress checks.
const QString address = "0xF39FD6E51AAD88F6F4CE6AB8827279CFFFB92266";
const QString lowerAddress = "0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266";
// 32 bytes made of a letter rather than a digit, so that a change of case shows.
const QString hash = "0x" + QString(64, 'a');

// Error(string) revert data for "hash ya utilizado".
const QString revertData = "0x08c379a0" + QString(62, '0') + "20" + QString(62, '0') + "11" +
                           QString::fromLatin1(QByteArray("hash ya utilizado").toHex()) +
                           QString(30, '0');

// Error(string) revert data for the reason.
QString revertDataFor(const QByteArray& reason) {
    // Pads with zero bytes to a multiple of 32. A 17-byte reason gets (32 - 17) % 32 = 15 bytes;
    // for a 32-byte one the outer remainder turns 32 into 0, so no empty word is added.
    const QByteArray padded = reason + QByteArray((32 - reason.size() % 32) % 32, '\0');
    // After the four selector bytes come two 32-byte words, the offset 0x20 and the length in
    // bytes, and then the padded text. A 17-byte reason has the length word ending in 11.
    return "0x08c379a0" + QString(62, '0') + "20" +
           QString::number(reason.size(), 16).rightJustified(64, '0') +
           QString::fromLatin1(padded.toHex());
}

QJsonObject logJson(const QString& blockNumber = "0x5") {
    return QJsonObject{{"address", lowerAddress}, {"topics", QJsonArray{hash}},
                       {"data", "0x01"},          {"blockNumber", blockNumber},
                       {"transactionHash", hash}, {"logIndex", "0x0"}};
}

// Takes the object by value, so the caller's stays as it was; an existing member of that name is
// replaced.
QJsonObject withMember(QJsonObject object, const QString& key, const QJsonValue& value) {
    object.insert(key, value);
    return object;
}

// A well-formed receipt in block 16 with one log and no created contract. Tests spoil one member
// at a time, so a refusal can be traced to that member.
QJsonObject receiptJson() {
    return QJsonObject{{"transactionHash", hash},
                       {"status", "0x1"},
                       {"blockNumber", "0x10"},
                       {"contractAddress", QJsonValue::Null},
                       {"logs", QJsonArray{logJson()}}};
}

// A client whose node answers every request with the same result.
struct OneAnswerNode {
    // Members are initialised in the order they are declared, so transport has to stay ahead of
    // client, which is built from it.
    explicit OneAnswerNode(QJsonValue result)
        : transport(std::make_shared<ScriptedTransport>(
              [result](const QJsonObject& request) { return resultReply(request, result); }))
        , client(transport) {}

    // Kept beside the client so that a test can look at what was sent and whether the transport
    // was closed.
    std::shared_ptr<ScriptedTransport> transport;
    ChainClient client;
};

} // namespace

class JsonRpcClientTest : public QObject {
    Q_OBJECT

private slots:
    void framesRequestsWithIdsFromOne() {
        auto transport = std::make_shared<ScriptedTransport>(
            [](const QJsonObject& request) { return resultReply(request, "0x1"); });
        JsonRpcClient rpc(transport);

        // One call with a limit and one without: the transport must see 300ms and then nullopt,
        // not some default.
        QCOMPARE(runTask(rpc.request("eth_blockNumber", {}, 300ms)), QJsonValue("0x1"));
        runTask(rpc.request("eth_getBalance", {lowerAddress, "latest"}));

        QCOMPARE(transport->requests.size(), 2);
        // Compares the whole object, so an extra member would fail too, and empty parameters must
        // go out as an empty list, not be left out.
        QCOMPARE(transport->requests[0], QJsonObject({{"jsonrpc", "2.0"},
                                                      {"id", 1},
                                                      {"method", "eth_blockNumber"},
                                                      {"params", QJsonArray()}}));
        QCOMPARE(transport->requests[1]["id"], QJsonValue(2));
        QCOMPARE(transport->requests[1]["params"], QJsonArray({lowerAddress, "latest"}));
        QCOMPARE(transport->limits, QList<TimeLimit>({300ms, std::nullopt}));

        // Ids belong to each client.
        JsonRpcClient other(transport);
        // The transport has already carried ids 1 and 2, so a 1 here shows that the counter is not
        // shared through it.
        runTask(other.request("eth_chainId", {}));
        QCOMPARE(transport->requests[2]["id"], QJsonValue(1));
    }

    void mapsRepliesToErrors_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<ChainError::Kind>("kind");
        QTest::addColumn<QString>("text");

        // The id is fixed at 1 because each row's client sends just one request; any other id
        // would be refused before the error is looked at.
        const auto error = [](const QByteArray& errorJson) {
            return "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":" + errorJson + "}";
        };
        QTest::newRow("limit exceeded")
            << error(R"({"code":-32005,"message":"limit exceeded"})") << 200
            << ChainError::Kind::Rpc << "RPC error -32005: limit exceeded";
        // An HTTP failure whose body is a JSON-RPC error for this request is reported with the
        // node's own words, not as a bare HTTP 400.
        QTest::newRow("JSON-RPC error with HTTP 400")
            << error(R"({"code":-32000,"message":"insufficient funds for gas * price + value"})")
            << 400 << ChainError::Kind::Rpc
            << "RPC error -32000: insufficient funds for gas * price + value";
        QTest::newRow("revert with data")
            << error("{\"code\":3,\"message\":\"execution reverted\",\"data\":\"" +
                     revertData.toLatin1() + "\"}")
            << 200 << ChainError::Kind::Revert
            << "RPC error 3: execution reverted: hash ya utilizado";
        // Some replies wrap the data in another object. The code is the general -32000 here, so it
        // is the decodable data, not code 3, that makes this a revert.
        QTest::newRow("revert with nested data")
            << error("{\"code\":-32000,\"message\":\"execution reverted\",\"data\":{\"data\":\"" +
                     revertData.toLatin1() + "\"}}")
            << 200 << ChainError::Kind::Revert << "execution reverted: hash ya utilizado";
        QTest::newRow("HTML page") << QByteArray("<html>busy</html>") << 200
                                   << ChainError::Kind::BadResponse << "Unexpected character";
        QTest::newRow("empty body")
            << QByteArray() << 200 << ChainError::Kind::BadResponse << "Unexpected character";
        QTest::newRow("429 text") << QByteArray("Too Many Requests") << 429
                                  << ChainError::Kind::TooManyRequests << "Too many requests";
        // Status 429 decides the kind whatever the body holds: plain text, JSON without an error,
        // or, in the next row, a proper JSON-RPC error.
        QTest::newRow("429 without error member")
            << QByteArray(R"({"message":"slow down"})") << 429 << ChainError::Kind::TooManyRequests
            << "Too many requests";
        QTest::newRow("429 with a JSON-RPC error")
            << error(R"({"code":-32005,"message":"daily quota used"})") << 429
            << ChainError::Kind::TooManyRequests << "Too many requests";
        QTest::newRow("503 text") << QByteArray("unavailable") << 503 << ChainError::Kind::Http
                                  << "HTTP 503";
        QTest::newRow("JSON list")
            << QByteArray("[1]") << 200 << ChainError::Kind::BadResponse << "not a JSON object";
        QTest::newRow("neither result nor error")
            << QByteArray(R"({"jsonrpc":"2.0","id":1})") << 200 << ChainError::Kind::BadResponse
            << "neither result nor error";
        QTest::newRow("other id") << QByteArray(R"({"jsonrpc":"2.0","id":7,"result":"0x1"})") << 200
                                  << ChainError::Kind::BadResponse << "another request id";
        // An answer to another request is never taken as this one's, error or result.
        const QByteArray nonceTooLow = R"("error":{"code":-32000,"message":"nonce too low"})";
        QTest::newRow("error for another id")
            << "{\"jsonrpc\":\"2.0\",\"id\":7," + nonceTooLow + "}" << 200
            << ChainError::Kind::BadResponse << "another request id";
        // A null id is not accepted as a match for 1, even though the reply carries an error.
        QTest::newRow("error for a null id")
            << "{\"jsonrpc\":\"2.0\",\"id\":null," + nonceTooLow + "}" << 200
            << ChainError::Kind::BadResponse << "another request id";
        QTest::newRow("error without an id")
            << "{\"jsonrpc\":\"2.0\"," + nonceTooLow + "}" << 200 << ChainError::Kind::BadResponse
            << "another request id";
        // The id is checked under an HTTP failure as well; contrast the HTTP 400 row above, where
        // the id matches and the error is believed.
        QTest::newRow("error for another id with HTTP 400")
            << "{\"jsonrpc\":\"2.0\",\"id\":2," + nonceTooLow + "}" << 400
            << ChainError::Kind::BadResponse << "another request id";
        // Whatever a redirect carries, it is not the answer.
        QTest::newRow("redirect with a JSON-RPC error")
            << error(R"({"code":-32000,"message":"moved"})") << 307 << ChainError::Kind::Http
            << "HTTP 307";
        // This body would be a valid answer with status 200, so the status alone has to rule it
        // out.
        QTest::newRow("redirect with a result")
            << QByteArray(R"({"jsonrpc":"2.0","id":1,"result":"0x1"})") << 302
            << ChainError::Kind::Http << "HTTP 302";
        // An error member has to be an object with a code. Here the code is missing, and in the
        // next row the member is plain text.
        QTest::newRow("error without code") << error(R"({"message":"x"})") << 200
                                            << ChainError::Kind::BadResponse << "without a code";
        QTest::newRow("error as text")
            << error(R"("boom")") << 200 << ChainError::Kind::BadResponse << "without a code";
    }
    void mapsRepliesToErrors() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(ChainError::Kind, kind);
        QFETCH(QString, text);
        auto transport = std::make_shared<ScriptedTransport>(
            [&](const QJsonObject&) { return rawReply(body, status); });
        JsonRpcClient rpc(transport);

        const auto error = failureOf(rpc.request("eth_call", {}));

        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        // Only a part of the text is compared, so the rows can name the telling words and leave
        // the rest open.
        QVERIFY2(error->text().contains(text), qPrintable(error->text()));
    }

    // A node's words reach no log or label with control characters or marks that turn text
    // around: they could forge log lines or show "0x…dcba" for "0xabcd…".
    void cleansTheNodesWords_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");

        // QJsonDocument escapes the control characters, so the body is valid JSON and they come
        // back only once the client has parsed it. Pasting them in raw would test the parser
        // instead.
        const auto error = [](const QByteArray& message, const QString& data = {}) {
            QJsonObject object{{"code", -32000}, {"message", QString::fromUtf8(message)}};
            if (!data.isEmpty()) {
                object.insert("data", data);
            }
            return QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"error", object}})
                .toJson(QJsonDocument::Compact);
        };
        // Each line break or tab turns into one space, so words stay apart; "\r\n" is two
        // characters and leaves two spaces.
        QTest::newRow("line breaks and tabs in a message")
            << error("nonce\ntoo\r\nlow\there") << 200 << "RPC error -32000: nonce too  low here";
        // Other control characters vanish without a space. Only the escape byte itself goes, so
        // the harmless "[31m" after it stays visible.
        QTest::newRow("escape sequences and bell in a message")
            << error("\x1b[31mred\x1b[0m\x07 \x7f") << 200 << "RPC error -32000: [31mred[0m ";
        // U+0085 and U+009B lie above the ASCII range, so a filter for codes below 0x20 would miss
        // them.
        QTest::newRow("C1 controls in a message")
            << error("a\u0085b\u009bc") << 200 << "RPC error -32000: abc";
        QTest::newRow("bidi override, embeddings, isolates and marks in a message")
            << error("pay \u202egnp.exe\u202c \u202a\u202b\u202d\u2066\u2067\u2068\u2069"
                     "\u200e\u200f\u061c!")
            << 200 << "RPC error -32000: pay gnp.exe !";
        // Cleaning must not strip to ASCII or drop right-to-left letters: just the marks that
        // steer direction go, not the scripts that need them.
        QTest::newRow("spanish, emoji and other scripts are kept")
            << error("señal 🥚 ثمن") << 200 << "RPC error -32000: señal 🥚 ثمن";
        // The reason is hidden in hex inside the data, so it has to be cleaned after decoding. The
        // line break becomes a space next to the one before "ya", hence two spaces.
        QTest::newRow("revert reason")
            << error("execution reverted", revertDataFor("hash \u202eodazilitu\u202c\n\x1b ya"))
            << 200 << "RPC error -32000: execution reverted: hash odazilitu  ya";
        // Here the words come from the body of an HTTP failure, not from JSON, and get the same
        // treatment.
        QTest::newRow("HTTP body")
            << QByteArray("bad\r\ngateway \u202e\x1b") << 502 << "HTTP 502: bad  gateway ";
    }
    void cleansTheNodesWords() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, text);
        auto transport = std::make_shared<ScriptedTransport>(
            [&](const QJsonObject&) { return rawReply(body, status); });
        JsonRpcClient rpc(transport);

        const auto error = failureOf(rpc.request("eth_call", {}));

        QVERIFY(error);
        // Compares the full text, unlike mapsRepliesToErrors, since a single leftover character
        // matters here.
        QCOMPARE(error->text(), text);
        QCOMPARE(QString::fromUtf8(error->what()), text);
        // The separate parts must be clean as well, not just the joined text: it has to end with
        // the revert reason, or with the message where there is none.
        QVERIFY(text.endsWith(error->revertReason().value_or(error->message())));
    }

    void revertKeepsItsStructuredForm() {
        auto transport = std::make_shared<ScriptedTransport>([](const QJsonObject& request) {
            return errorReply(request, 3, "execution reverted", revertData);
        });
        JsonRpcClient rpc(transport);
        const auto error = failureOf(rpc.request("eth_estimateGas", {}));
        QVERIFY(error);
        QCOMPARE(error->code(), 3);
        // The message stays as the node sent it; the decoded reason is held apart and joined to it
        // only in text().
        QCOMPARE(error->message(), "execution reverted");
        QCOMPARE(error->revertReason(), QString("hash ya utilizado"));
        // The data is kept as raw bytes, so the "0x" is cut from the expected hex before
        // comparing.
        QCOMPARE(error->revertData().toHex(), revertData.mid(2).toLatin1());
    }

    // Runs the typed calls in a fixed order against one node and then compares what was recorded,
    // position by position. A new call has to be added at the same place in both expected lists.
    void typedCallsSendTheirParameters() {
        auto transport = std::make_shared<ScriptedTransport>();
        transport->setScript([](const QJsonObject& request) {
            const QString method = request["method"].toString();
            if (method == "eth_getTransactionReceipt") {
                return resultReply(request, receiptJson());
            }
            if (method == "eth_getLogs") {
                return resultReply(request, QJsonArray{logJson(), logJson("0x6")});
            }
            if (method == "eth_call") {
                return resultReply(request, "0x00ff");
            }
            if (method == "eth_sendRawTransaction") {
                // toUpper also changes the prefix to "0X", which is put back. The caller below
                // must still get the hash in lower case.
                return resultReply(request, hash.toUpper().replace("0X", "0x"));
            }
            // The remaining methods here return a quantity; 0x2a reads as 42.
            return resultReply(request, "0x2a");
        });
        ChainClient client(transport);

        QCOMPARE(runTask(client.getBalance(address)), 42);
        QCOMPARE(runTask(client.call(address, QByteArray::fromHex("70a08231"))),
                 QByteArray::fromHex("00ff"));
        QCOMPARE(runTask(client.gasPrice()), 42);
        // The length is given explicitly, so the data is exactly one byte and goes out as "0x01".
        QCOMPARE(runTask(client.estimateGas(address, address, 5, QByteArray("\x01", 1))), 42);
        QCOMPARE(runTask(client.getTransactionCount(address)), 42);
        QCOMPARE(runTask(client.sendRawTransaction(QByteArray::fromHex("f86c"))), hash);
        QCOMPARE(runTask(client.blockNumber()), 42u);
        const auto receipt = runTask(client.getTransactionReceipt(hash));
        QVERIFY(receipt);
        QCOMPARE(receipt->status, true);
        QCOMPARE(receipt->blockNumber, 16u);
        // A null contract address in the reply becomes an empty string.
        QCOMPARE(receipt->contractAddress, QString());
        QCOMPARE(receipt->logs.size(), 1);
        const auto logs = runTask(client.getLogs(address, hash, 5, 6));
        QCOMPARE(logs.size(), 2);
        QCOMPARE(logs[1].blockNumber, 6u);
        QCOMPARE(logs[0].address, lowerAddress);
        QCOMPARE(logs[0].topics, QStringList{hash});
        QCOMPARE(logs[0].data, "0x01");
        // With no last block given, "toBlock" must be left out of the filter, as the last expected
        // entry shows.
        runTask(client.getLogs(address, hash, 5));

        // Quantities go out without leading zeros ("0x5"), while data keeps two digits per byte
        // ("0x01"). The balance is asked at "latest" but the transaction count at "pending", so
        // that transactions still waiting are counted.
        const QList<QJsonValue> expected{
            QJsonArray{lowerAddress, "latest"},
            QJsonArray{QJsonObject{{"to", lowerAddress}, {"data", "0x70a08231"}}, "latest"},
            QJsonArray{},
            QJsonArray{QJsonObject{
                {"from", lowerAddress}, {"to", lowerAddress}, {"value", "0x5"}, {"data", "0x01"}}},
            QJsonArray{lowerAddress, "pending"},
            QJsonArray{"0xf86c"},
            QJsonArray{},
            QJsonArray{hash},
            QJsonArray{QJsonObject{{"address", lowerAddress},
                                   {"topics", QJsonArray{hash}},
                                   {"fromBlock", "0x5"},
                                   {"toBlock", "0x6"}}},
            QJsonArray{QJsonObject{
                {"address", lowerAddress}, {"topics", QJsonArray{hash}}, {"fromBlock", "0x5"}}},
        };
        // Comes before the loop: a failed comparison ends the test, so the indexes below are used
        // only once all ten requests are known to be there.
        QCOMPARE(
            transport->methods(),
            QStringList({"eth_getBalance", "eth_call", "eth_gasPrice", "eth_estimateGas",
                         "eth_getTransactionCount", "eth_sendRawTransaction", "eth_blockNumber",
                         "eth_getTransactionReceipt", "eth_getLogs", "eth_getLogs"}));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(transport->requests[i]["params"], expected[i]);
        }
    }

    // Old nodes report no status; a creation names its contract.
    void receiptFieldsMayBeAbsent() {
        // Covers both ways a field can be absent, a null status and a block number that is not in
        // the object at all. Each must read as nothing, not as false or 0.
        QJsonObject json = withMember(receiptJson(), "status", QJsonValue::Null);
        json.remove("blockNumber");
        json.insert("contractAddress", address);
        OneAnswerNode node{json};
        const auto receipt = runTask(node.client.getTransactionReceipt(hash));
        QVERIFY(receipt);
        QCOMPARE(receipt->status, std::nullopt);
        QCOMPARE(receipt->blockNumber, std::nullopt);
        QCOMPARE(receipt->contractAddress, lowerAddress);
        QCOMPARE(receipt->transactionHash, hash);
    }

    void noReceiptYetIsNothing() {
        OneAnswerNode node{QJsonValue::Null};
        // A null receipt is a normal answer, not an error, so a caller can ask again later.
        QCOMPARE(runTask(node.client.getTransactionReceipt(hash)), std::nullopt);
    }

    // Whatever a node answers, a call either succeeds or fails with a clear error.
    void refusesMalformedResults_data() {
        // The first column picks the branch in the test below; a name that matches none of them
        // falls through to getLogs.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QJsonValue>("result");

        QTest::newRow("balance as number") << "balance" << QJsonValue(12);
        QTest::newRow("balance without digits") << "balance" << QJsonValue("0x");
        QTest::newRow("balance negative") << "balance" << QJsonValue("-0x1");
        // A 1 followed by 64 zero digits is 2^256, the smallest number that does not fit in 256
        // bits.
        QTest::newRow("balance over 256 bits") << "balance" << QJsonValue("0x1" + QString(64, '0'));
        QTest::newRow("balance null") << "balance" << QJsonValue(QJsonValue::Null);
        // 2^64, one more than the largest 64-bit block number.
        QTest::newRow("block number over 64 bits")
            << "block" << QJsonValue("0x1" + QString(16, '0'));
        // Three digits do not make whole bytes; the client must refuse them and not guess a
        // leading zero.
        QTest::newRow("call output odd digits") << "call" << QJsonValue("0x123");
        QTest::newRow("call output not hex") << "call" << QJsonValue("0xzz");
        QTest::newRow("short transaction hash") << "send" << QJsonValue("0x1234");
        QTest::newRow("receipt as list") << "receipt" << QJsonValue(QJsonArray{});
        // A status is 0 or 1; 2 must not pass as success just because it is not zero.
        QTest::newRow("receipt status 2")
            << "receipt" << QJsonValue(withMember(receiptJson(), "status", "0x2"));
        QTest::newRow("receipt without logs")
            << "receipt" << QJsonValue(QJsonObject{{"transactionHash", hash}});
        QTest::newRow("receipt with short hash")
            << "receipt"
            << QJsonValue(QJsonObject{{"transactionHash", "0x1"}, {"logs", QJsonArray{}}});
        QTest::newRow("logs as object") << "logs" << QJsonValue(QJsonObject{});
        QTest::newRow("log topic short")
            << "logs"
            << QJsonValue(QJsonArray{withMember(logJson(), "topics", QJsonArray{"0x01"})});
        QTest::newRow("log topics as text")
            << "logs" << QJsonValue(QJsonArray{withMember(logJson(), "topics", "x")});
        QTest::newRow("log without data")
            << "logs" << QJsonValue(QJsonArray{withMember(logJson(), "data", 1)});
        // 40 digits are 160 bits, so the range check has to reach into the entries of a list too.
        QTest::newRow("log block number huge")
            << "logs" << QJsonValue(QJsonArray{logJson("0x" + QString(40, 'f'))});
        const QString otherHash = "0x" + QString(64, 'e');
        // Unlike a receipt, where null means not yet, an unknown transaction or block is a
        // failure, because these calls have no empty result to return.
        QTest::newRow("transaction unknown") << "value" << QJsonValue(QJsonValue::Null);
        // The object is well formed but its hash is not the one asked for, so its value must not
        // be returned.
        QTest::newRow("another transaction")
            << "value" << QJsonValue(QJsonObject{{"hash", otherHash}, {"value", "0x1"}});
        QTest::newRow("transaction without value")
            << "value" << QJsonValue(QJsonObject{{"hash", hash}});
        QTest::newRow("block unknown") << "time" << QJsonValue(QJsonValue::Null);
        // The test asks for block 5 and gets block 6.
        QTest::newRow("another block")
            << "time" << QJsonValue(QJsonObject{{"number", "0x6"}, {"timestamp", "0x1"}});
        QTest::newRow("block without time") << "time" << QJsonValue(QJsonObject{{"number", "0x5"}});
    }
    void refusesMalformedResults() {
        QFETCH(QString, call);
        QFETCH(QJsonValue, result);
        OneAnswerNode node{result};
        ChainClient& client = node.client;
        std::optional<ChainError> error;
        // The arguments in these branches are well formed, so a failure has to come from the
        // reply. An argument error would show up as InvalidArgument and fail the kind check below.
        if (call == "balance") {
            error = failureOf(client.getBalance(address));
        } else if (call == "block") {
            error = failureOf(client.blockNumber());
        } else if (call == "call") {
            error = failureOf(client.call(address, {}));
        } else if (call == "send") {
            error = failureOf(client.sendRawTransaction("\x01"));
        } else if (call == "receipt") {
            error = failureOf(client.getTransactionReceipt(hash));
        } else if (call == "value") {
            error = failureOf(client.transactionValue(hash));
        } else if (call == "time") {
            error = failureOf(client.blockTimestamp(5));
        } else {
            error = failureOf(client.getLogs(address, hash, 0));
        }
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::BadResponse);
    }

    // A transaction's value and a block's time, from the node's objects for them.
    void readsATransactionsValueAndABlocksTime() {
        // The hash comes back in capitals and must still count as the one asked for. The value is
        // 10^16, beyond the 2^53 up to which a double holds every integer, so it has to be read
        // without going through one.
        OneAnswerNode transaction{QJsonObject{{"hash", hash.toUpper().replace("0X", "0x")},
                                              {"value", "0x2386f26fc10000"}}};
        QCOMPARE(runTask(transaction.client.transactionValue(hash)), Wei("10000000000000000"));
        QCOMPARE(transaction.transport->requests[0]["params"], QJsonArray{hash});
        OneAnswerNode block{QJsonObject{{"number", "0x5"}, {"timestamp", "0x69410a80"}}};
        QCOMPARE(runTask(block.client.blockTimestamp(5)), 1765870208u);
        // The false asks the node for transaction hashes instead of whole transactions. The extra
        // parentheses keep the macro from splitting the braces at the comma.
        QCOMPARE(block.transport->requests[0]["params"], (QJsonArray{"0x5", false}));
    }

    // Malformed arguments are refused before anything reaches the node.
    void refusesMalformedArguments() {
        OneAnswerNode node{"0x1"};
        ChainClient& client = node.client;
        // The list is built before the loop starts, so all five calls have run by the first check.
        // They cover a short address, text that is no address, a negative value, a short hash and
        // a topic one digit short.
        for (const auto& error :
             {failureOf(client.getBalance("0x1234")), failureOf(client.call("not an address", {})),
              failureOf(client.estimateGas(address, address, -1, {})),
              failureOf(client.getTransactionReceipt("0x12")),
              failureOf(client.getLogs(address, "0x" + QString(63, 'a'), 0))}) {
            QVERIFY(error);
            QCOMPARE(error->kind(), ChainError::Kind::InvalidArgument);
        }
        // The node would have answered, so the empty record shows that the refusals came from the
        // client itself.
        QVERIFY(node.transport->requests.isEmpty());
    }

    void callsAfterCloseFail() {
        OneAnswerNode node{"0x1"};
        node.client.close();
        // Closing the client closes the transport it was given, even though the test still holds a
        // share of it.
        QVERIFY(node.transport->closed);
        const auto error = failureOf(node.client.blockNumber());
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Closed);
        // The later call is refused with its own kind, Closed, and never handed to the transport.
        QVERIFY(node.transport->requests.isEmpty());
    }
};

QTEST_GUILESS_MAIN(JsonRpcClientTest)
#include "json_rpc_client_test.moc"
