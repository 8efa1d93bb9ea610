// A send turned away by a node's rate limit goes again only once the node says it does not know
// the transaction; any other failure of the send is never followed by another send.
#include "app/game/send_past_rate_limits.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QTest>

using namespace cascalux;
using namespace cascalux::chain::testing;
using namespace std::chrono_literals;

namespace {

using Pauses = QList<std::chrono::milliseconds>;

} // namespace

// The macro needs global scope, which is why the unnamed namespace closes after the alias and
// opens again below.
Q_DECLARE_METATYPE(Pauses)

namespace {

// The hash is made up and not computed from the bytes; the node simply answers with it.
const chain::SignedTransaction kTransaction{QByteArray::fromHex("c0ffee"),
                                            QStringLiteral("0x") + QString(64, u'a')};

// The node's answers to the sends, in order, by name ("429", "reset", "nonce too low", "taken"),
// and to every lookup of the transaction ("unknown", "known", "fails").
struct SendingNode {
    // The lambda owns its script and its position in it, hence mutable. Each send uses up one
    // answer, and sends past the end of the list are "taken", so {"429"} means refused once and
    // then accepted.
    SendingNode(QStringList sendAnswers, QString lookupAnswer)
        : transport(std::make_shared<ScriptedTransport>(
              [sends = std::move(sendAnswers), lookup = std::move(lookupAnswer),
               sent = 0](const QJsonObject& request) mutable -> ScriptedTransport::Answer {
                  if (request.value(QLatin1String("method")) ==
                      QLatin1String("eth_sendRawTransaction")) {
                      const QString answer = sends.value(sent++, QStringLiteral("taken"));
                      if (answer == "429") {
                          // This refusal is an HTTP status, while "nonce too low" below is a
                          // JSON-RPC error from a node that did read the request.
                          return rawReply("rate limited", 429);
                      }
                      if (answer == "reset") {
                          return chain::ChainError::connectionClosed(false);
                      }
                      if (answer == "nonce too low") {
                          return errorReply(request, -32000, answer);
                      }
                      return resultReply(request, kTransaction.hash);
                  }
                  // Any method other than the send lands here. The tests compare the list of
                  // methods, so an unexpected call would still be noticed.
                  if (lookup == "fails") {
                      return chain::ChainError::timeout(1000ms);
                  }
                  // A null result is how eth_getTransactionByHash reports a transaction that the
                  // node does not know.
                  return resultReply(request,
                                     lookup == "known"
                                         ? QJsonValue(QJsonObject{{"hash", kTransaction.hash}})
                                         : QJsonValue(QJsonValue::Null));
              }))
        , client(transport) {}

    // Turns the result into text, "sent" or the error's own message, so that success and failure
    // fit in one table column. Exceptions other than ChainError pass through.
    QString send() {
        try {
            runTask(game::sendPastRateLimits(
                client, kTransaction, 1s,
                [pauses = pauses](std::chrono::milliseconds pause) -> QCoro::Task<> {
                    // Records the pause and returns at once, so the tests check the waiting times
                    // without spending them.
                    pauses->append(pause);
                    co_return;
                }));
            return QStringLiteral("sent");
        } catch (const chain::ChainError& error) {
            return error.text();
        }
    }

    // Must stay declared before client: members are initialised in the order of declaration, and
    // the client is built from this one.
    std::shared_ptr<ScriptedTransport> transport;
    chain::ChainClient client;
    std::shared_ptr<Pauses> pauses = std::make_shared<Pauses>();
};

const QString kSend = QStringLiteral("eth_sendRawTransaction");
const QString kLookup = QStringLiteral("eth_getTransactionByHash");
const QString kTooMany = chain::ChainError::tooManyRequests().text();

} // namespace

class SendPastRateLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void sendsAgainOnlyWhatTheNodeTurnedAway_data() {
        QTest::addColumn<QStringList>("sends");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<Pauses>("pauses");

        // The lookup comes between the two sends, and its "unknown" is what permits the second.
        QTest::newRow("429, unknown, sent again")
            << QStringList{"429"} << "unknown"
            << "sent" << QStringList{kSend, kLookup, kSend} << Pauses{200ms};
        // The pause doubles from 200 to 400 ms. The third refusal is final: no lookup and no pause
        // follow it, and the caller gets the 429.
        QTest::newRow("429 every time: three sends, then the 429")
            << QStringList{"429", "429", "429"} << "unknown" << kTooMany
            << QStringList{kSend, kLookup, kSend, kLookup, kSend} << Pauses{200ms, 400ms};
        // Finding the transaction counts as success although the send itself was refused. No pause
        // is recorded, so waiting starts only after a lookup has said "unknown".
        QTest::newRow("429, yet the node has it: not sent again")
            << QStringList{"429"} << "known"
            << "sent" << QStringList{kSend, kLookup} << Pauses{};
        // The caller sees the original 429, not the timeout of the lookup.
        QTest::newRow("429, the node cannot tell: not sent again")
            << QStringList{"429"} << "fails" << kTooMany << QStringList{kSend, kLookup} << Pauses{};
        // The node may have taken the transaction before the connection closed. The lookup would
        // say "unknown" here, but it is not even asked.
        QTest::newRow("reply lost: never sent again")
            << QStringList{"reset"} << "unknown"
            << chain::ChainError::connectionClosed(false).text() << QStringList{kSend} << Pauses{};
        // The node's refusal reaches the caller with its code and message, after one request.
        QTest::newRow("refused by the node: never sent again")
            << QStringList{"nonce too low"} << "unknown"
            << "RPC error -32000: nonce too low" << QStringList{kSend} << Pauses{};
    }
    void sendsAgainOnlyWhatTheNodeTurnedAway() {
        QFETCH(QStringList, sends);
        QFETCH(QString, lookup);
        QFETCH(QString, outcome);
        QFETCH(QStringList, requests);
        QFETCH(Pauses, pauses);
        SendingNode node(sends, lookup);

        QCOMPARE(node.send(), outcome);
        // Compares the whole sequence of calls, so an extra lookup or send fails the row even if
        // the outcome is right.
        QCOMPARE(node.transport->methods(), requests);
        QCOMPARE(*node.pauses, pauses);
        // Every send carries the same signed bytes: the one transaction.
        for (const QJsonObject& request : node.transport->requests) {
            if (request.value(QLatin1String("method")) == kSend) {
                QCOMPARE(request.value(QLatin1String("params")).toArray(), QJsonArray{"0xc0ffee"});
            }
        }
    }
};

QTEST_GUILESS_MAIN(SendPastRateLimitsTest)
#include "send_past_rate_limits_test.moc"
