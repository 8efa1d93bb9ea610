// A whole game on the devnet through a public node under load: the devnet's HTTPS front answers
// every third request on the test's path with HTTP 429 and resets the connection of every tenth.
// The nest screen pays nest 3's entry, the basket screen enters basket 5 with the payment hash,
// the incubator follows the draw to its winner and payouts. Needs a front that knows these faults
// (one of this checkout: see devnet/README.md, CASCALUX_DEVNET_FRONT_PORT).
#include "app/game/game_contract.h"
#include "canastas_entry_harness.h"
#include "devnet_draw.h"
#include "devnet_faults.h"
#include "devnet_tools.h"
#include "incubadora_harness.h"
#include "nido_payment_harness.h"
#include "platform/chain/http_transport.h"
#include "task_runner.h"

#include <QJsonDocument>
#include <QtTest>

using namespace cascalux;
using namespace std::chrono_literals;
using chain::BigInt;
using chain::Wei;
using chain::testing::runTask;
using game::testing::DevnetFaults;

namespace {

constexpr int kNido = 3;
constexpr int kCanasta = 5;
// Nest 3's pot of ten entries of 0.03 BNB: 90 % to the winner.
const Wei kPremio = Wei(270000000000000000);

// The client's retry, its pauses short for the test (the front asks for Retry-After: 1 s).
chain::RetryPolicy shortRetry() {
    chain::RetryPolicy retry;
    retry.pause = 20ms;
    retry.cap = 50ms;
    return retry;
}

std::shared_ptr<chain::Transport> transportTo(const QString& url) {
    chain::HttpTransportOptions options;
    options.extraCaFile = build_settings::extraCaFile();
    return std::make_shared<chain::HttpTransport>(QUrl(url), options);
}

// The front's faults of a public node under load, on a path of the test's own.
bool loadPublicNode(DevnetFaults& faults) {
    return faults.rateLimit(3) && faults.resetConnections(10);
}

// The nest screen opened with a new wallet holding 1 BNB, then switched to the loaded path, its
// balance and prices read there.
void openNest(nido::testing::PaymentHarness& nest, const DevnetFaults& faults) {
    nest.retry = shortRetry();
    nest.startWithWallet(QStringLiteral("1"));
    QCoro::waitFor(nest.state->updateRpc(faults.url(), QStringLiteral("56")));
    QCoro::waitFor(nest.state->fetchBalance());
    QCoro::waitFor(nest.state->fetchPreciosVisuales());
    QVERIFY(nest.state->balanceBnb().value_or(0) > 0.9);
    QCOMPARE(nest.state->preciosVisuales().value(kNido), 0.03);
}

// The front's count of the path's requests per method, 429s and resets among them, logged.
void logTally(const DevnetFaults& faults) {
    const QJsonObject tally = faults.tally();
    int requests = 0;
    for (auto it = tally.begin(); it != tally.end(); ++it) {
        const QJsonObject counts = it.value().toObject();
        requests += counts.value(QLatin1String("requests")).toInt();
        qInfo().noquote() << QStringLiteral("%1: %2 requests, %3 answered 429, %4 reset")
                                 .arg(it.key())
                                 .arg(counts.value(QLatin1String("requests")).toInt())
                                 .arg(counts.value(QLatin1String("rate-limit")).toInt())
                                 .arg(counts.value(QLatin1String("reset")).toInt());
    }
    qInfo().noquote() << QStringLiteral("in all: %1 requests").arg(requests);
}

} // namespace

class LoadGameDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        client_ = incubadora::testing::devnetClient();
        runTask(incubadora::testing::settleBasket(*client_, kNido, kCanasta));
    }

    void wholeGameThroughALoadedNode() {
        DevnetFaults faults;
        QVERIFY2(loadPublicNode(faults), "the front must know rate-limit and reset-connections");

        // The nest screen: the entry of nest 3 paid, its hash handed to the basket screen.
        nido::testing::PaymentHarness nest;
        openNest(nest, faults);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCoro::waitFor(nest.state->mostrarOpcionesNido(kNido, QStringLiteral("Nido Cripto 3")));
        QCOMPARE(nest.view.canastas.size(), 1);
        const canastas::CanastasArgs basketArgs = nest.view.canastas.first();
        QCOMPARE(basketArgs.rpcUrl, faults.url());

        // The basket screen: basket 5 entered with the payment hash.
        canastas::testing::EntryHarness basket(transportTo(faults.url()));
        *basket.retry = shortRetry();
        basket.args = basketArgs;
        basket.store->values() = nest.store->values();
        basket.dependencies.entryTimings.receiptInterval = 100ms;
        basket.dependencies.entryTimings.numeroInterval = 100ms;
        basket.dependencies.entryTimings.receiptBound = 20s;
        basket.dependencies.entryTimings.numeroBound = 20s;
        basket.start();
        basket.entrar(kCanasta);
        QCOMPARE(basket.view.shown.last(), QStringLiteral("incubadora"));

        // The incubator: the basket filled by nine others, drawn, the winner and payouts shown.
        incubadora::testing::IncubadoraHarness incubator;
        incubadora::testing::useDevnet(incubator, faults.url(), shortRetry());
        incubator.args = basket.view.incubadoras.first();
        incubator.start();
        QTRY_COMPARE_WITH_TIMEOUT(incubator.state->participantes(), BigInt(1), 20000);
        QVERIFY(incubadora::testing::fillBasket(kNido, kCanasta, 10));
        QTRY_VERIFY_WITH_TIMEOUT(incubator.state->sorteoIniciado(), 30000);
        const QStringList players =
            runTask(incubadora::testing::basketPlayers(*client_, kNido, kCanasta));
        QVERIFY(players.contains(nest.state->publicAddress()->toLower()));
        QMap<QString, Wei> before;
        for (const QString& player : players) {
            before.insert(player, runTask(client_->getBalance(player)));
        }
        const std::optional<incubadora::testing::DrawnWinner> drawn =
            incubadora::testing::drawBasket(kNido, kCanasta);
        QVERIFY(drawn);
        QTRY_VERIFY_WITH_TIMEOUT(incubator.state->ganadorRecibido(), 60000);
        QCOMPARE(incubator.state->direccionGanador(), drawn->address);
        QCOMPARE(incubator.state->numeroGanador(), drawn->numero);
        QTRY_COMPARE_WITH_TIMEOUT(incubator.view.salidas, 1, 60000);
        QVERIFY(incubator.state->pagosConsultados());
        QVERIFY(!incubator.state->pagos().hayMensaje());

        // The chain: the prize paid as the contract says, the hash spent, nothing left pending.
        const game::GameContract contract = nest.state->gameContract();
        const Wei won = runTask(client_->getBalance(drawn->address)) - before.value(drawn->address);
        QCOMPARE(won, kPremio);
        QVERIFY(runTask(contract.hashesUsados(
            *client_, QByteArray::fromHex(basketArgs.paymentHash.mid(2).toLatin1()))));
        QTRY_VERIFY_WITH_TIMEOUT(nest.journal().isEmpty(), 20000);
        QVERIFY(basket.pendingEntries().isEmpty());
        logTally(faults);
    }

    // A send whose every reply is lost after the chain took it (Qt posts it again, and the
    // chain answers "already known"), on the loaded path: the client's own retry does not send
    // it again, and the payment is settled by its hash, paid once.
    void sendWithItsReplyResetIsSettledByItsHash() {
        DevnetFaults faults;
        QVERIFY(faults.resetConnections(10));
        QVERIFY(faults.dropReplies(QStringLiteral("eth_sendRawTransaction"),
                                   DevnetFaults::kSendsOfALostPost));
        nido::testing::PaymentHarness nest;
        openNest(nest, faults);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCoro::waitFor(nest.state->procesarPagoYMostrarHash(1));

        QCOMPARE(nest.front->methods.count(QStringLiteral("eth_sendRawTransaction")), 1);
        QCOMPARE(nest.view.canastas.size(), 1);
        const QString hash = nest.view.canastas.first().paymentHash;
        QCOMPARE(nest.state->paymentHashes().value(1), QStringList{hash});
        QTRY_VERIFY_WITH_TIMEOUT(nest.journal().isEmpty(), 20000);
        const QJsonObject sends =
            faults.tally().value(QLatin1String("eth_sendRawTransaction")).toObject();
        QVERIFY(sends.value(QLatin1String("requests")).toInt() >= DevnetFaults::kSendsOfALostPost);
        logTally(faults);
    }

private:
    std::shared_ptr<chain::ChainClient> client_;
};

QTEST_GUILESS_MAIN(LoadGameDevnetTest)
#include "load_game_devnet_test.moc"
