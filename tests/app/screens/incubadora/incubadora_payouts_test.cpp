// The payout query on a fake node: its block range, its single run, its failures, and a result
// that comes during the exit countdown. What each message says for which result is checked
// here too; the devnet test plays each case through a real draw.
#include "app/screens/incubadora/draw_logs.h"
#include "app/screens/incubadora/payout_message.h"
#include "incubadora_harness.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

Q_DECLARE_METATYPE(std::optional<cascalux::chain::Wei>)

namespace {

const QString kWinner = QStringLiteral("0x00000000000000000000000000000000000000c3");
// In wei, 10^18 to the BNB, so 30000000000000000 is the 0.03 BNB that messages() looks for in the
// refund text.
const chain::Wei kPrecio("30000000000000000");

// The event a log filter asks for. With no topics, QJsonArray::at() gives an undefined value and
// the result is an empty string, so calls of other kinds can be passed through it and match no
// payout topic.
QString topicOf(const QJsonObject& filter) {
    return filter.value(QLatin1String("topics")).toArray().at(0).toString();
}

} // namespace

// The tests with an IncubadoraHarness run the incubator on the event loop up to the exit phase,
// then read its state, the node's queries or the snapshots. messages(),
// refundsOfTheBasketToThePlayerAreAdded() and bnbAmounts() call the payout functions directly and
// wait for nothing.
class IncubadoraPayoutsTest : public QObject {
    Q_OBJECT

private slots:
    void queryRangeIsTheWinnersBlock() {
        const quint64 block = 60;
        IncubadoraHarness h;
        h.node->participantes = {10};
        // The winner is declared in block 60 while the chain is at 100, so a query left open up to
        // the latest block would show 60 to 100 here instead of 60 to 60.
        h.node->latestBlock = 100;
        h.node->filterLogs = {h.node->ganadorLog(3, 8, kWinner, 17, block)};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->limpiando(), 10000);
        // The exit phase does not wait for the payout query, so it is waited for apart. Refunds
        // are asked for last: once that query is logged, the one for failed payments is too.
        QTRY_VERIFY(!h.node->queriesFor(h.node->contract().reembolsadoTopic()).isEmpty());

        // Failed payments first, then refunds, over the same blocks.
        const QStringList payoutTopics{h.node->contract().pagoFallidoTopic(),
                                       h.node->contract().reembolsadoTopic()};
        QStringList order;
        for (const QJsonObject& query : h.node->logQueries) {
            if (payoutTopics.contains(topicOf(query))) {
                order.append(topicOf(query));
                QCOMPARE(rangeOf(query), std::make_pair(block, block));
            }
        }
        QCOMPARE(order, payoutTopics);
    }

    void aSecondDeclarationStartsNoSecondQuery() {
        IncubadoraHarness h;
        h.node->participantes = {10};
        const QString later = QStringLiteral("0x00000000000000000000000000000000000000d4");
        h.node->filterLogs = {h.node->ganadorLog(3, 8, kWinner, 17, 60),
                              h.node->ganadorLog(3, 8, later, 23, 61)};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->limpiando(), 10000);
        QTest::qWait(30);
        // The first declaration is the player's draw's; the later one, another round's, changes
        // nothing, and the payouts are read once.
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));
        const QList<QJsonObject> queries =
            h.node->queriesFor(h.node->contract().pagoFallidoTopic());
        QCOMPARE(queries.size(), 1);
        QCOMPARE(rangeOf(queries.first()).first, quint64(60));
    }

    // A node that ignores the filter's address hands over another contract's payouts, even for
    // the same nest, basket and addresses: none of them is the draw's.
    void payoutsOfAnotherContractAreIgnored() {
        IncubadoraHarness h;
        h.node->participantes = {10};
        h.node->honoursAddress = false;
        h.node->filterLogs = {h.node->ganadorLog(3, 8, kWinner, 17, 60)};
        // Nest, basket, addresses and amount all fit the draw, and the block is the winner's. The
        // contract address set below is the one thing that sets these logs apart.
        chain::Log pagoFallido =
            h.node->drawLog(h.node->contract().pagoFallidoTopic(), 3, 8, kWinner, kPrecio, 60);
        chain::Log reembolso =
            h.node->drawLog(h.node->contract().reembolsadoTopic(), 3, 8, kPlayer, kPrecio, 60);
        pagoFallido.address = reembolso.address = kOtherPlayer;
        h.node->logs = {pagoFallido, reembolso};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->limpiando(), 10000);
        QTRY_VERIFY(!h.node->queriesFor(h.node->contract().reembolsadoTopic()).isEmpty());
        QTest::qWait(30);
        QCOMPARE(h.state->direccionGanador(), kWinner);
        // Tells an ignored result from one still on its way: without it the missing message would
        // also pass while the query runs.
        QVERIFY(h.state->pagosConsultados());
        QVERIFY(!h.state->pagos().hayMensaje());
        // A message would have put the countdown up to 30. It is already running after the wait,
        // so a bound is checked instead of an exact 10.
        QVERIFY(h.state->segundosSalida() <= 10);
    }

    void aQueryThatFailsTwiceChangesNothing() {
        IncubadoraHarness h;
        h.node->participantes = {10};
        h.node->logs = {
            h.node->ganadorLog(3, 8, kWinner, 17, 60),
            h.node->drawLog(h.node->contract().pagoFallidoTopic(), 3, 8, kWinner, kPrecio, 60)};
        h.node->failingTopics = {h.node->contract().pagoFallidoTopic()};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->limpiando(), 10000);
        QTest::qWait(30);
        // One try and one retry. The refunds are not asked for after that, yet pagosConsultados()
        // still turns true.
        QCOMPARE(h.node->queriesFor(h.node->contract().pagoFallidoTopic()).size(), 2);
        QVERIFY(h.node->queriesFor(h.node->contract().reembolsadoTopic()).isEmpty());
        QVERIFY(h.state->pagosConsultados());
        QVERIFY(!h.state->pagos().hayMensaje());
        QCOMPARE(h.snapshots.at(h.firstWhere([](const Snapshot& x) { return x.limpiando; }))
                     .segundosSalida,
                 10);
    }

    void aMessageFoundDuringTheExitCountdownGetsThirtySeconds() {
        IncubadoraHarness h;
        h.node->participantes = {10};
        h.node->logs = {
            h.node->ganadorLog(3, 8, kWinner, 17, 60),
            h.node->drawLog(h.node->contract().pagoFallidoTopic(), 3, 8, kWinner, kPrecio, 60)};
        const QString pagoFallido = h.node->contract().pagoFallidoTopic();
        // Holds back the answer to the failed payments query until release(), leaving the rest of
        // the draw to run. The topic is captured by value because the node keeps the function.
        h.node->hold = [pagoFallido](const QJsonObject& request) {
            const QJsonObject filter =
                request.value(QLatin1String("params")).toArray().at(0).toObject();
            return topicOf(filter) == pagoFallido;
        };
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->limpiando() && h.state->segundosSalida() <= 5, 10000);
        h.node->release();
        QTRY_COMPARE_WITH_TIMEOUT(h.view.salidas, 1, 10000);

        QList<int> exit;
        for (const Snapshot& snapshot : h.snapshots) {
            if (snapshot.limpiando && (exit.isEmpty() || exit.last() != snapshot.segundosSalida)) {
                exit.append(snapshot.segundosSalida);
            }
        }
        // 10 down to the release, then 30 down to 0.
        QCOMPARE(exit.first(), 10);
        const qsizetype back = exit.indexOf(30);
        // indexOf() gives -1 when 30 never came and 0 when the exit began with it; both mean no
        // restart took place midway.
        QVERIFY(back > 0);
        QVERIFY(exit.at(back - 1) <= 5);
        QList<int> rest;
        for (int value = 30; value >= 0; --value) {
            rest.append(value);
        }
        // 31 values with no gap: the new countdown runs its full length and is not restarted.
        QCOMPARE(exit.mid(back), rest);
        QVERIFY(h.state->pagos().pagoGanadorFallido);
    }

    // The first four columns follow the field order of PagosDelSorteo. An empty title stands for
    // no message.
    void messages_data() {
        QTest::addColumn<bool>("pagoGanadorFallido");
        QTest::addColumn<bool>("soyGanador");
        QTest::addColumn<bool>("miPagoFallido");
        QTest::addColumn<std::optional<chain::Wei>>("reembolso");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("refund");
        const std::optional<chain::Wei> none;
        QTest::newRow("prize paid") << false << true << false << none << QString() << false;
        // All the conditions hold at once here, a refund included, and the prize's title is
        // expected: the player's own refused prize comes before the refund messages.
        QTest::newRow("my prize refused, refunds to others")
            << true << true << true << std::optional(kPrecio)
            << QStringLiteral("⚠️ No se pudo entregar tu premio") << false;
        QTest::newRow("another winner's prize refused")
            << true << false << false << none
            << QStringLiteral("ℹ️ Pago al ganador no entregado") << false;
        QTest::newRow("my refund refused")
            << true << false << true << none
            << QStringLiteral("⚠️ No se pudo entregar tu reembolso") << false;
        QTest::newRow("refund received") << true << false << false << std::optional(kPrecio)
                                         << QStringLiteral("💸 Recibiste un reembolso") << true;
    }

    void messages() {
        QFETCH(bool, pagoGanadorFallido);
        QFETCH(bool, soyGanador);
        QFETCH(bool, miPagoFallido);
        QFETCH(std::optional<chain::Wei>, reembolso);
        QFETCH(QString, title);
        QFETCH(bool, refund);
        const std::optional<PayoutMessage> message =
            payoutMessage(PagosDelSorteo{pagoGanadorFallido, soyGanador, miPagoFallido, reembolso});
        QCOMPARE(message.has_value(), !title.isEmpty());
        if (!message) {
            return;
        }
        QCOMPARE(message->title, title);
        QCOMPARE(message->tone,
                 refund ? PayoutMessage::Tone::Refund : PayoutMessage::Tone::Warning);
        // The leading space makes the amount match from its first digit, so 10.03 BNB would not
        // pass for 0.03.
        QCOMPARE(message->text.contains(QStringLiteral(" 0.03 BNB por tu entrada.")), refund);
    }

    void refundsOfTheBasketToThePlayerAreAdded() {
        const FakeDrawNode node;
        const QString reembolsado = node.contract().reembolsadoTopic();
        const QString pagoFallido = node.contract().pagoFallidoTopic();
        // The address goes in as upper case, with the 0X prefix put back to 0x, while the logs
        // carry kPlayer as it is: the comparison must not depend on letter case.
        const DrawPayouts::Request request{3, 8, kPlayer.toUpper().replace(u'X', u'x'), kWinner,
                                           60};
        // Of the refunds, the first and the last count: 30000000000000000 + 20000000000000000 =
        // 50000000000000000. The others belong to another player or to basket 9. The last is in
        // block 61, not the request's 60, and is still added: the query limits the blocks, not
        // this step.
        const PagosDelSorteo pagos = DrawPayouts::evaluar(
            request,
            {node.drawLog(pagoFallido, 3, 8, kWinner, kPrecio, 60),
             node.drawLog(pagoFallido, 3, 9, kPlayer, kPrecio, 60),
             node.drawLog(pagoFallido, 2, 8, kPlayer, kPrecio, 60)},
            {node.drawLog(reembolsado, 3, 8, kPlayer, kPrecio, 60),
             node.drawLog(reembolsado, 3, 8, kOtherPlayer, kPrecio, 60),
             node.drawLog(reembolsado, 3, 9, kPlayer, kPrecio, 60),
             node.drawLog(reembolsado, 3, 8, kPlayer, chain::Wei("20000000000000000"), 61)});
        QVERIFY(pagos.pagoGanadorFallido);
        QVERIFY(!pagos.soyGanador);
        // The player's two failed payments are in basket 9 and in nest 2, so neither counts.
        QVERIFY(!pagos.miPagoFallido);
        QCOMPARE(pagos.reembolsoRecibido, std::optional(chain::Wei("50000000000000000")));
    }

    // Up to six decimals, with trailing zeros dropped: 1000000000000000000 is 1, not 1.000000.
    void bnbAmounts_data() {
        QTest::addColumn<QString>("wei");
        QTest::addColumn<QString>("bnb");
        QTest::newRow("a hundredth") << "10000000000000000"
                                     << "0.01";
        QTest::newRow("one") << "1000000000000000000"
                             << "1";
        QTest::newRow("two and a half hundredths") << "25000000000000000"
                                                   << "0.025";
        // 0.0000004 BNB is under half of the sixth decimal's unit, so it rounds down to a plain 0.
        QTest::newRow("below the sixth decimal") << "400000000000"
                                                 << "0";
        QTest::newRow("rounded at the sixth decimal") << "1234567890123456789"
                                                      << "1.234568";
        QTest::newRow("whole and a tenth") << "12100000000000000000"
                                           << "12.1";
    }

    void bnbAmounts() {
        QFETCH(QString, wei);
        QFETCH(QString, bnb);
        QCOMPARE(formatearBnb(chain::Wei(wei.toStdString())), bnb);
    }
};

QTEST_GUILESS_MAIN(IncubadoraPayoutsTest)
#include "incubadora_payouts_test.moc"
