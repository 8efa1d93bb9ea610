// Entry payments through the nest screen's state on the devnet, with scripted dialog answers and
// a front before the node that can drop, answer or rewrite what the node says.
#include "app/screens/nido/entry_payment.h"
#include "devnet_faults.h"
#include "devnet_tools.h"
#include "nido_payment_harness.h"
#include "scripted_transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;
using game::testing::NodeFront;

namespace {

// A request without a method gives an empty string, which matches none of the names compared
// below.
QString method(const QJsonObject& request) {
    return request.value(QLatin1String("method")).toString();
}

// While withheld, the node's filters and receipts say nothing: the payment cannot learn its
// hash until they speak again.
void withholdEvents(NodeFront& front, const std::shared_ptr<bool>& withheld) {
    // The requests still reach the node; only its replies change. An empty array is how a filter
    // reports no news, and null is how a node reports a transaction without a receipt yet, so the
    // payment sees an ordinary wait and no error. The flag is shared with the test, which can lift
    // the silence later without replacing the hook.
    front.rewrite = [withheld](const QJsonObject& request, QJsonObject& reply) {
        if (!*withheld) {
            return;
        }
        if (method(request) == QLatin1String("eth_getFilterChanges")) {
            reply.insert(QStringLiteral("result"), QJsonArray());
        }
        if (method(request) == QLatin1String("eth_getTransactionReceipt")) {
            reply.insert(QStringLiteral("result"), QJsonValue::Null);
        }
    };
}

// Used as a dropReply rule: the transaction gets through to the chain, and just the answer to it
// is lost.
bool isSend(const QJsonObject& request) {
    return method(request) == QLatin1String("eth_sendRawTransaction");
}

const QString kRecuperado = QStringLiteral("✅ Recuperamos el Hash de un pago anterior del Nido 1.");

// The HashGenerado events of the player on the chain, read without the screen.
QStringList hashesOnChain(PaymentHarness& h) {
    // The state must already have a client and a wallet, since both are used unchecked. The query
    // asks for past logs and not for filter changes or receipts, so withholdEvents does not hide
    // anything from it, and a test can compare the screen with the chain while the payment itself
    // still knows nothing.
    const game::GameContract contract = h.state->gameContract();
    chain::LogFilter filter;
    filter.address = contract.address();
    filter.topic0 = contract.hashGeneradoTopic();
    // Searches from the first block. The filter names only the contract and the event, so events
    // of other payers come back too and are sorted out below.
    filter.fromBlock = 0;
    const auto logs = QCoro::waitFor(h.state->chainClient()->getLogs(filter));
    QStringList hashes;
    for (const game::HashGenerado& event : contract.hashGenerados(logs)) {
        if (event.jugador == *h.state->publicAddress()) {
            hashes.append(event.hashPago);
        }
    }
    return hashes;
}

} // namespace

// The tests compare three records of one payment: what the view was shown, what the stores hold,
// and what hashesOnChain finds. The names in front->methods tell whether a transaction was sent;
// tests clear that list first when the reads of the start-up would disturb a count.
class NidoPaymentDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void paymentFromPressToBasketScreen() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        QCoro::waitFor(h.state->mostrarOpcionesNido(1, QStringLiteral("Nido Cripto 1")));

        QCOMPARE(h.view.canastas.size(), 1);
        const QString hash = h.view.canastas.first().paymentHash;
        QVERIFY(QRegularExpression("^0x[0-9a-f]{64}$").match(hash).hasMatch());
        QCOMPARE(hashesOnChain(h), QStringList{hash});
        QCOMPARE(h.view.copied, QStringList{hash});
        QCOMPARE(h.state->paymentHashes().value(1), QStringList{hash});
        QCOMPARE(h.storedHashes(), QStringLiteral(R"({"1":["%1"]})").arg(hash));
        // Paying creates the hash but does not spend it, so the contract must still call it
        // unused. mid(2) cuts off "0x", and the 64 digits left become the 32 bytes the call takes.
        QVERIFY(!QCoro::waitFor(h.state->gameContract().hashesUsados(
            *h.state->chainClient(), QByteArray::fromHex(hash.mid(2).toLatin1()))));
        // The order matters: the check for older hashes opens and closes before the options
        // appear, and since the wallet has none yet, the options come without "con hash". The
        // processing dialog must be closed before the confirmation shows.
        QCOMPARE(h.view.shown, (QStringList{"verificando", "cerrado", "opciones Nido Cripto 1",
                                            "confirmar Nido Cripto 1 0.010", "procesando",
                                            "cerrado", "confirmado " + hash}));

        // The next press of the nest finds the unspent hash and offers it.
        h.view.shown.clear();
        // The scripted answer for the options dialog. The hash is taken from what the first
        // payment stored, so the second press needs no new transaction.
        h.view.opcion = OpcionNido::EntrarConHash;
        QCoro::waitFor(h.state->mostrarOpcionesNido(1, QStringLiteral("Nido Cripto 1")));
        QCOMPARE(h.view.shown,
                 (QStringList{"verificando", "cerrado", "opciones Nido Cripto 1 con hash",
                              "ingresar " + hash}));
    }

    void hashComesFromTheReceiptWhenTheFilterStaysSilent() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        // Only the filter is silenced; receipts pass unchanged and are the one source left for the
        // payment's event.
        h.front->rewrite = [](const QJsonObject& request, QJsonObject& reply) {
            if (method(request) == QLatin1String("eth_getFilterChanges")) {
                reply.insert(QStringLiteral("result"), QJsonArray());
            }
        };
        QCoro::waitFor(h.state->mostrarOpcionesNido(2, QStringLiteral("Nido Cripto 2")));
        // Proves that the filter was really asked, so the hash below came by the fallback and not
        // because the filter was skipped.
        QVERIFY(h.front->methods.contains(QStringLiteral("eth_getFilterChanges")));
        QCOMPARE(h.view.canastas.size(), 1);
        const QString hash = h.view.canastas.first().paymentHash;
        QCOMPARE(hashesOnChain(h), QStringList{hash});
        QCOMPARE(h.storedHashes(), QStringLiteral(R"({"2":["%1"]})").arg(hash));
    }

    void selfRaisedFailuresReachThePlayerAsTheyAre() {
        PaymentHarness h;
        h.startWithWallet(QString());
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));
        // The text arrives word for word, without being turned into one of the messages listed in
        // failureTables_data.
        QCOMPARE(h.view.noticeTexts(), QStringList{"Balance insuficiente"});
        QVERIFY(!h.front->methods.contains(QStringLiteral("eth_sendRawTransaction")));
    }

    void higherPriceOnTheContractStopsBeforeSending() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        // Every eth_call gets this answer, so the payment's own price check sees 10000000000000001
        // wei against the expected 10000000000000000. One wei too many is enough to stop it.
        h.front->rewrite = [](const QJsonObject& request, QJsonObject& reply) {
            if (method(request) == QLatin1String("eth_call")) {
                // precioNido answers 0.01 BNB + 1 wei.
                reply.insert(QStringLiteral("result"),
                             QStringLiteral("0x") +
                                 QStringLiteral("2386f26fc10001").rightJustified(64, u'0'));
            }
        };
        h.front->methods.clear();
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));
        QCOMPARE(h.view.noticeTexts(),
                 QStringList{"⚠️ El precio del Nido cambió. Revisa el nuevo precio y vuelve a "
                             "intentar."});
        QVERIFY(!h.front->methods.contains(QStringLiteral("eth_sendRawTransaction")));
        // The prices are read again.
        QTRY_VERIFY(h.front->methods.count(QStringLiteral("eth_call")) >= 4);
    }

    // Each row names the RPC method to break, the kind of failure, and the one notice expected.
    // The number picks a case of the switch in failureTables, so the two must be changed together:
    // 5, for example, is a connection reset.
    void failureTables_data() {
        QTest::addColumn<QString>("failingMethod");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("told");
        using namespace chain::testing;
        // The general table's last resort, for a failure that fits none of its other entries.
        const QString classification5 = QStringLiteral(
            "⚠️ No se pudo completar el pago. Verifica que tengas suficiente BNB para cubrir "
            "el "
            "monto de entrada y el gas de la transacción. Si tienes fondos suficientes, intenta "
            "nuevamente o cambia de RPC.");
        // Failures of the sending step (eth_gasPrice) meet its own table first.
        QTest::newRow("send: insufficient funds")
            << "eth_gasPrice" << 0
            << "Saldo insuficiente: no tienes suficiente ETH para cubrir la entrada y el gas.";
        QTest::newRow("send: not available")
            << "eth_gasPrice" << 1 << "El Nodo responde que no está disponible, prueba otro.";
        QTest::newRow("send: not JSON")
            << "eth_gasPrice" << 2 << "El formato del RPC no es correcto.";
        QTest::newRow("send: closed before header") << "eth_gasPrice" << 3
                                                    << "Error: la conexión fue cerrada por el RPC. "
                                                       "Espera unos segundos o intenta con otro.";
        QTest::newRow("send: 429")
            << "eth_gasPrice" << 4
            << "Nodo RPC parece saturado. Intenta de nuevo en unos segundos.";
        QTest::newRow("send: reset")
            << "eth_gasPrice" << 5
            << "Error de conexión con la red. Revisa tu Internet o cambia de RPC.";
        // The sending step has no text of its own for -32005, so the failure falls through and
        // ends with the same notice as the "-32005" row, where the balance read fails.
        QTest::newRow("send: limit goes on to the general table")
            << "eth_estimateGas" << 6
            << "⚠️ No se pudo consultar la blockchain. El RPC seleccionado rechazó la "
               "consulta "
               "por "
               "exceder su límite. Cambia de RPC e inténtalo nuevamente.";
        // Failures of the other steps (the balance read) meet the general table.
        QTest::newRow("insufficient balance")
            << "eth_getBalance" << 7
            << "⛽ BNB insuficiente para completar la transacción. Necesitas cubrir el pago de "
               "entrada y el gas.";
        QTest::newRow("-32005") << "eth_getBalance" << 6
                                << "⚠️ No se pudo consultar la blockchain. El RPC seleccionado "
                                   "rechazó la consulta por exceder su límite. Cambia de RPC e "
                                   "inténtalo nuevamente.";
        // The same failure as in "send: reset", yet with another text: which table answers depends
        // on the step that failed, not on the error alone.
        QTest::newRow("socket") << "eth_getBalance" << 5
                                << "⚠️ Verifica que hayas colocado el RPC de forma correcta.";
        QTest::newRow("time-out")
            << "eth_getBalance" << 8
            << "La transacción fue enviada, pero todavía no pudo confirmarse en la aplicación.\n\n"
               "⚠️ No vuelvas a pagar por ahora. Espera unos momentos y revisa nuevamente.";
        // The HTML reply again. In the sending step it is named as a wrong format; here no entry
        // matches it and the last resort answers.
        QTest::newRow("anything else") << "eth_getBalance" << 2 << classification5;
    }

    void failureTables() {
        QFETCH(QString, failingMethod);
        QFETCH(int, failure);
        QFETCH(QString, told);
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        // Returning nullopt lets the request go on to the node. Only the row's method is answered
        // here, so the steps before it succeed and the payment fails exactly where the row wants
        // it.
        h.front->intercept = [&](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            if (method(request) != failingMethod) {
                return std::nullopt;
            }
            using namespace chain::testing;
            switch (failure) {
            case 0:
                // errorReply gives a variant; std::get takes the HTTP response out of it and would
                // throw if it held anything else. The failure is thus a JSON-RPC error inside a
                // normal reply, unlike cases 3 and 5, which are errors of the connection.
                return std::get<chain::HttpResponse>(
                    errorReply(request, -32000, "insufficient funds for gas * price + value"));
            case 1:
                return std::get<chain::HttpResponse>(errorReply(
                    request, -32601, "the method " + failingMethod + " is not available"));
            case 2:
                return chain::HttpResponse{200, "<html>busy</html>"};
            case 3:
                return chain::ChainError::connectionClosed(false);
            case 4:
                return chain::HttpResponse{429, "slow down"};
            case 5:
                return chain::ChainError::socket("Connection reset by peer");
            case 6:
                return std::get<chain::HttpResponse>(errorReply(request, -32005, "limit exceeded"));
            case 7:
                return std::get<chain::HttpResponse>(
                    errorReply(request, -32000, "insufficient balance"));
            // Stands for failure 8, and for any number without a case. The error is handed over at
            // once; nobody waits the 30 seconds.
            default:
                return chain::ChainError::timeout(30s);
            }
        };
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));
        QCOMPARE(h.view.noticeTexts(), QStringList{told});
        // The processing dialog must not stay open after a failure, and no pending or confirmed
        // dialog may follow it.
        QCOMPARE(h.view.shown, (QStringList{"procesando", "cerrado"}));
        QVERIFY(!h.front->methods.contains(QStringLiteral("eth_sendRawTransaction")));
    }

    void lostSendReplyIsToldTruthfullyAndTheHashArrivesWithoutPayingAgain() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        const auto withheld = std::make_shared<bool>(true);
        // Must be in place before the payment starts. Together with the lost reply it leaves the
        // payment no way to learn how the transaction went.
        withholdEvents(*h.front, withheld);
        h.front->dropReply = isSend;
        h.front->methods.clear();
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));

        // The transaction reached the chain; the player is told so, with its hash, and nothing
        // says it failed.
        QCOMPARE(h.front->methods.count(QStringLiteral("eth_sendRawTransaction")), 1);
        QCOMPARE(hashesOnChain(h).size(), 1);
        // The send's reply was dropped, so the transaction hash in this record cannot have come
        // from the node's answer. The record is what allows the payment to be settled later
        // without a second one.
        const QList<game::PendingPayment> journal = h.journal();
        QCOMPARE(journal.size(), 1);
        QCOMPARE(h.view.shown.last(),
                 QStringLiteral("pendiente ") + journal.first().transactionHash);
        QVERIFY(h.view.noticeTexts().isEmpty());
        // The pending dialog shows the transaction's hash, which is not the payment hash. The
        // latter is still unknown, so nothing is stored and no basket screen opens.
        QVERIFY(h.storedHashes().isEmpty());
        QVERIFY(h.view.canastas.isEmpty());

        // Once the node speaks, the screen settles the record by itself while it is shown.
        *withheld = false;
        h.state->start();
        // The state finds the hash on its own after start, so the test waits up to ten seconds for
        // it. The journal is checked with a retry as well, because its record is cleared
        // separately from the storing of the hash.
        QTRY_COMPARE_WITH_TIMEOUT(h.state->paymentHashes().value(1), hashesOnChain(h), 10000);
        QCOMPARE(h.storedHashes(), QStringLiteral(R"({"1":["%1"]})").arg(hashesOnChain(h).first()));
        QTRY_VERIFY(h.journal().isEmpty());
        QVERIFY(h.view.noticeTexts().contains(kRecuperado));
        QVERIFY(!h.front->methods.contains(QStringLiteral("eth_sendRawTransaction")));
    }

    void sendReplyLostButEventSeenEndsAsAnOrdinaryPayment() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        // Unlike the test above, filter and receipts stay open, so the event alone completes the
        // payment and its journal record is gone at the end.
        h.front->dropReply = isSend;
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(3));
        QCOMPARE(h.view.canastas.size(), 1);
        QCOMPARE(hashesOnChain(h), QStringList{h.view.canastas.first().paymentHash});
        QVERIFY(h.journal().isEmpty());
    }

    // Through the devnet's HTTPS front: every reply to the send is lost after the chain took the
    // transaction (Qt sends the POST again, and the chain answers "already known" or "nonce too
    // low"), and the filter never delivers. The payment still ends with its own hash, once.
    void lostSendRepliesThroughTheFrontPayOnce() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        game::testing::DevnetFaults faults;
        QVERIFY(faults.dropReplies(QStringLiteral("eth_sendRawTransaction")));
        QVERIFY(faults.loseFilterChanges());
        // From here on the state talks to the faulty endpoint and no longer to h.front, so the
        // test counts events on the chain instead of the methods the front has seen.
        QCoro::waitFor(h.state->updateRpc(faults.url(), QStringLiteral("56")));
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));

        const QStringList onChain = hashesOnChain(h);
        // A payment leaves one HashGenerado event, so a single event means that the repeated sends
        // were taken as one payment.
        QCOMPARE(onChain.size(), 1);
        QCOMPARE(h.view.canastas.size(), 1);
        QCOMPARE(h.view.canastas.first().paymentHash, onChain.first());
        QCOMPARE(h.storedHashes(), QStringLiteral(R"({"1":["%1"]})").arg(onChain.first()));
        QVERIFY(h.journal().isEmpty());
    }

    void storeRefusalKeepsTheHashInHandAndWritesItLater() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        // Only this key is refused; the journal can still be written, and it has to keep the
        // record until the hash is stored.
        h.store->failWriteOf(QStringLiteral("paymentHashes"));
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(2));

        const QStringList onChain = hashesOnChain(h);
        QCOMPARE(onChain.size(), 1);
        // The player is told that the hash was not saved, but still gets it: it is copied, kept in
        // memory and handed to the basket screen. The journal record stays as the reminder to
        // write it.
        QCOMPARE(h.view.shown.last(), "confirmado " + onChain.first() + " sin guardar");
        QCOMPARE(h.view.copied, onChain);
        QCOMPARE(h.view.canastas.size(), 1);
        QCOMPARE(h.state->paymentHashes().value(2), onChain);
        QCOMPARE(h.journal().size(), 1);

        // The store must accept the key again before start, which is what makes the state try the
        // write once more.
        h.store->allowWriteOf(QStringLiteral("paymentHashes"));
        h.state->start();
        QTRY_COMPARE(h.storedHashes(), QStringLiteral(R"({"2":["%1"]})").arg(onChain.first()));
        QTRY_VERIFY(h.journal().isEmpty());
        // The player saw this hash already: no second notice for it.
        QVERIFY(!h.view.noticeTexts().contains(
            QStringLiteral("✅ Recuperamos el Hash de un pago anterior del Nido 2.")));
    }

    void eventsOfOtherTransactionsAndContractsAreNeverTaken() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        const QString otherTransaction = QStringLiteral("0x") + QString(64, u'e');
        const QString otherContract = QStringLiteral("0x") + QString(40, u'c');
        const QString madeUp = QStringLiteral("0x") + QString(64, u'd');
        // Before each of our events the node puts one of an earlier payment and one of another
        // contract, for the same payer and nest, each with a hash of its own.
        h.front->rewrite = [=](const QJsonObject& request, QJsonObject& reply) {
            const QString name = method(request);
            // A pending transaction has null as its result. Such a reply has no logs to extend and
            // passes unchanged.
            const bool receipt = name == QLatin1String("eth_getTransactionReceipt") &&
                                 reply.value(QLatin1String("result")).isObject();
            if (name != QLatin1String("eth_getFilterChanges") && !receipt) {
                return;
            }
            // The logs sit in different places: in a receipt under result.logs, in a filter reply
            // directly under result. Holder and member hide the difference, so one loop serves
            // both.
            QJsonObject holder = receipt ? reply.value(QLatin1String("result")).toObject() : reply;
            const QString member = receipt ? QStringLiteral("logs") : QStringLiteral("result");
            QJsonArray logs;
            for (const QJsonValue& value : holder.value(member).toArray()) {
                // Each decoy differs from the real event in one mark besides its hash: this one
                // keeps the contract's address but names another transaction, and the next keeps
                // the transaction but names another contract. Leaving out either check would
                // therefore let one of them through.
                QJsonObject earlier = value.toObject();
                earlier.insert(QStringLiteral("transactionHash"), otherTransaction);
                earlier.insert(QStringLiteral("data"), madeUp);
                QJsonObject foreign = value.toObject();
                foreign.insert(QStringLiteral("address"), otherContract);
                foreign.insert(QStringLiteral("data"), madeUp);
                logs.append(earlier);
                logs.append(foreign);
                // The real event comes last: one event becomes three, and code that takes the
                // first match would end up with the made-up hash.
                logs.append(value);
            }
            holder.insert(member, logs);
            reply.insert(QStringLiteral("result"),
                         receipt ? QJsonValue(holder) : holder.value(member));
        };
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));
        QCOMPARE(h.view.canastas.size(), 1);
        QCOMPARE(QStringList{h.view.canastas.first().paymentHash}, hashesOnChain(h));
        QVERIFY(!h.storedHashes().contains(madeUp));
    }

    void secondPressWhileAPaymentRunsIsIgnored() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        h.front->methods.clear();
        // A QCoro task starts running when it is called, so the first payment is already under way
        // when the second call comes in. Both are then awaited, so that neither outlives the
        // harness.
        auto first = h.state->procesarPagoYMostrarHash(1);
        auto second = h.state->procesarPagoYMostrarHash(1);
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(h.front->methods.count(QStringLiteral("eth_sendRawTransaction")), 1);
        QCOMPARE(h.view.canastas.size(), 1);
        // The ignored press shows no second dialog either.
        QCOMPARE(h.view.shown.count(QStringLiteral("procesando")), 1);
    }

    void signsForTheBuildsChainWhateverTheStoredEntrySays() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        // Same endpoint, but stored with 97 as its chain. The state reports 97 afterwards, and yet
        // the payment goes through: a signature made for 97 would be refused by a chain with
        // another id.
        QCoro::waitFor(h.state->updateRpc(h.state->selectedRpcUrl(), QStringLiteral("97")));
        QCOMPARE(h.state->chainId(), 97);
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));
        QCOMPARE(h.view.canastas.size(), 1);
        QCOMPARE(hashesOnChain(h), QStringList{h.view.canastas.first().paymentHash});
    }

    void revertedTransactionIsToldAndNothingStored() {
        PaymentHarness h;
        h.startWithWallet(QStringLiteral("1"));
        // The node reports the payment as failed, and its filter and receipt show no event.
        h.front->rewrite = [](const QJsonObject& request, QJsonObject& reply) {
            if (method(request) == QLatin1String("eth_getFilterChanges")) {
                reply.insert(QStringLiteral("result"), QJsonArray());
            }
            // While the receipt is still null the reply is left alone, so the payment waits as
            // usual and meets the failure only once the transaction is mined.
            if (method(request) == QLatin1String("eth_getTransactionReceipt") &&
                reply.value(QLatin1String("result")).isObject()) {
                QJsonObject receipt = reply.value(QLatin1String("result")).toObject();
                // Status 0x0 marks a failed transaction, and a reverted one leaves no logs, so
                // both are changed to keep the receipt consistent. The chain itself did accept the
                // payment, which is why hashesOnChain is not asked here.
                receipt.insert(QStringLiteral("status"), QStringLiteral("0x0"));
                receipt.insert(QStringLiteral("logs"), QJsonArray());
                reply.insert(QStringLiteral("result"), receipt);
            }
        };
        QCoro::waitFor(h.state->procesarPagoYMostrarHash(1));
        QCOMPARE(h.view.noticeTexts(), QStringList{"Transacción revertida"});
        QVERIFY(h.storedHashes().isEmpty());
        // A revert is final, so no record is kept for later, in contrast to a payment whose
        // outcome is unknown.
        QVERIFY(h.journal().isEmpty());
        QVERIFY(h.view.canastas.isEmpty());
    }
};

// The recording view takes the place of the dialogs, so a core application is enough; its event
// loop is what drives the coroutines.
QTEST_GUILESS_MAIN(NidoPaymentDevnetTest)
#include "nido_payment_devnet_test.moc"
