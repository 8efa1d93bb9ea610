// The payout messages through real draws of our contract on the devnet (nest 3, basket 10).
// One draw whose winner refuses the prize, with one other player refusing the refund, serves
// the four message cases; a later draw paid as it should serves the case without a message.
// The oracle stand-in is given the word that picks the winner.
#include "app/screens/incubadora/payout_message.h"
#include "devnet_draw.h"
#include "task_runner.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;
using chain::testing::runTask;

Q_DECLARE_METATYPE(std::optional<cascalux::chain::Wei>)

namespace {

constexpr int kNido = 3;
constexpr int kCanasta = 10;
// Someone who never entered the basket.
const QString kOutsider = QStringLiteral("0x00000000000000000000000000000000000000e5");

// One draw of the basket: its players in order of entry and the block its search starts from.
struct Round {
    QStringList players;
    quint64 start = 0;
};

} // namespace

class IncubadoraPayoutsDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        client_ = devnetClient();
        runTask(settleBasket(*client_, kNido, kCanasta));
        // The winner (first to enter) and the third refuse every payment.
        refused_ = newRound();
        QVERIFY(rejectPayments(refused_.players.at(0)));
        QVERIFY(rejectPayments(refused_.players.at(2)));
        runTask(deliverDraw(*client_, kNido, kCanasta, 0));
    }

    void messagesOfARefusedPrize_data() {
        QTest::addColumn<int>("player");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<chain::Wei>>("refund");
        const std::optional<chain::Wei> none;
        QTest::newRow("the player won and refused the prize")
            << 0 << QStringLiteral("⚠️ No se pudo entregar tu premio") << none;
        QTest::newRow("the player got the entry back")
            << 1 << QStringLiteral("💸 Recibiste un reembolso")
            << std::optional(chain::Wei("30000000000000000"));
        QTest::newRow("the player refused the refund")
            << 2 << QStringLiteral("⚠️ No se pudo entregar tu reembolso") << none;
        QTest::newRow("only others were concerned")
            << -1 << QStringLiteral("ℹ️ Pago al ganador no entregado") << none;
    }

    void messagesOfARefusedPrize() {
        QFETCH(int, player);
        QFETCH(QString, title);
        QFETCH(std::optional<chain::Wei>, refund);
        const QString address = player < 0 ? kOutsider : refused_.players.at(player);
        IncubadoraHarness h;
        playDraw(h, refused_, address);
        if (QTest::currentTestFailed()) {
            return;
        }

        QCOMPARE(h.state->direccionGanador(), refused_.players.at(0));
        const std::optional<PayoutMessage> message = payoutMessage(h.state->pagos());
        QVERIFY(message);
        QCOMPARE(message->title, title);
        QCOMPARE(h.state->pagos().reembolsoRecibido, refund);
        if (refund) {
            QVERIFY(
                message->text.contains(QStringLiteral("te reembolsó 0.03 BNB por tu entrada.")));
        }
        QCOMPARE(exitStart(h), 30);
    }

    void aPrizePaidGivesNoMessage_data() {
        QTest::addColumn<int>("player");
        QTest::newRow("the winner") << 5;
        QTest::newRow("another player") << 1;
    }

    void aPrizePaidGivesNoMessage() {
        QFETCH(int, player);
        if (paid_.players.isEmpty()) {
            paid_ = newRound();
            runTask(deliverDraw(*client_, kNido, kCanasta, 5));
        }
        IncubadoraHarness h;
        QCOMPARE(paid_.players.size(), 10);
        playDraw(h, paid_, paid_.players.at(player));
        if (QTest::currentTestFailed()) {
            return;
        }

        QCOMPARE(h.state->direccionGanador(), paid_.players.at(5));
        QCOMPARE(h.state->pagos().soyGanador, player == 5);
        QVERIFY(!h.state->pagos().hayMensaje());
        QCOMPARE(exitStart(h), 10);
    }

private:
    // Ten simulated players enter the basket.
    Round newRound() {
        Round round;
        round.start = runTask(client_->blockNumber());
        if (!fillBasket(kNido, kCanasta, 10)) {
            return round;
        }
        round.players = runTask(basketPlayers(*client_, kNido, kCanasta));
        return round;
    }

    // The incubator of the player in that round, from its start to its exit.
    static void playDraw(IncubadoraHarness& h, const Round& round, const QString& player) {
        QCOMPARE(round.players.size(), 10);
        useDevnet(h);
        h.args.canastaId = kCanasta;
        h.args.bloqueEntrada = round.start;
        h.args.playerAddress = player;
        h.start();
        QTRY_COMPARE_WITH_TIMEOUT(h.view.salidas, 1, 60000);
    }

    static int exitStart(const IncubadoraHarness& h) {
        return h.snapshots.at(h.firstWhere([](const Snapshot& x) { return x.limpiando; }))
            .segundosSalida;
    }

    std::shared_ptr<chain::ChainClient> client_;
    Round refused_;
    Round paid_;
};

QTEST_GUILESS_MAIN(IncubadoraPayoutsDevnetTest)
#include "incubadora_payouts_devnet_test.moc"
