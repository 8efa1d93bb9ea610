// Withdrawals through the nest screen's state on the devnet, with scripted dialog answers and a
// front before the node that can withhold what the node says.
#include "app/game/bnb_amount.h"
#include "app/screens/nido/nido_screen_state.h"
#include "cascalux/build_settings.h"
#include "devnet_faults.h"
#include "devnet_tools.h"
#include "fake_nido_view.h"
#include "node_front.h"
#include "platform/chain/http_transport.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QJsonArray>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;
using game::testing::NodeFront;

namespace {

// anvil's account 7: nobody on the devnet sends from it.
const QString kDestination = QStringLiteral("0x14dC79964da2C08b23698B3D3cc7Ca32193d9955");

// Everything one withdrawal test needs; each test builds its own, so the wallet, the journal and
// the count of sent transactions start fresh. state is declared last and so destroyed first, while
// the view it was built on still exists.
struct RetiroHarness {
    RetiroHarness() {
        dependencies = NidoDependencies::forApp();
        dependencies.secureStore = store;
        dependencies.preferences = std::make_shared<store::MemoryPreferences>();
        // Captures this and stores the new front in the harness, so the harness must stay where it
        // was built. front is null until the state builds its first client, and a later client
        // gets a new front without the earlier one's rewrite.
        dependencies.chainFactory = [this](const QString& url) {
            chain::HttpTransportOptions options;
            options.extraCaFile = build_settings::extraCaFile();
            auto node = std::make_shared<chain::HttpTransport>(QUrl(url), options);
            front = std::make_shared<NodeFront>(node);
            return std::make_shared<chain::ChainClient>(front);
        };
        dependencies.withdrawalTimings = {5s, 50ms, 5s, 2s};
        dependencies.settlementPeriod = 1h; // settled here only when the test says so
        state = std::make_unique<NidoScreenState>(view, dependencies);
        // The fake view's answer to the confirmation. With false the withdrawal stops at
        // "confirmar retiro" and nothing is sent.
        view.enviarRetiro = true;
    }

    // The order counts: the client is built before the wallet, and funding comes last because it
    // needs the address, which hasWallet() guards. A failed QVERIFY returns from this helper only,
    // so the calling test runs on and may report further failures.
    void startWithWallet(const QString& bnb) {
        QCoro::waitFor(state->loadWalletData());
        QCoro::waitFor(state->initializeRpcAndClient());
        QCoro::waitFor(state->generateWallet());
        QVERIFY(state->hasWallet());
        QVERIFY(game::testing::fundOnDevnet(*state->publicAddress(), bnb));
    }

    // The dialog answers with the destination and the amount (nothing: "Máximo").
    void answer(const QString& destination, std::optional<chain::Wei> amount) {
        // The check runs when the dialog opens, because the form brings the wallet's own address
        // and the contract's. destination and amount are held as copies, so the same answer serves
        // each later dialog until answer() is called again.
        view.retiroPedido = [destination, amount](const RetiroFormulario& formulario) {
            return RetiroPedido{game::WithdrawalDestination::check(
                                    destination, formulario.ownAddress, formulario.contractAddress),
                                amount};
        };
    }

    // Reads through the state's current client, so it needs startWithWallet() first and follows a
    // change of RPC.
    chain::Wei balanceOf(const QString& address) const {
        return QCoro::waitFor(state->chainClient()->getBalance(address));
    }
    // The count at "latest" covers mined transactions only, not those still waiting in the pool.
    // For a new wallet 0 means that nothing left it, and 1 that exactly one transaction did.
    chain::BigInt sentBy(const QString& address) const {
        const QJsonValue count = QCoro::waitFor(state->chainClient()->request(
            QStringLiteral("eth_getTransactionCount"), QJsonArray{address, "latest"}));
        return chain::parseQuantity(count.toString());
    }
    QList<game::PendingWithdrawal> journal() const {
        return QCoro::waitFor(state->paymentBook()->pendingWithdrawals());
    }

    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<NodeFront> front;
    FakeNidoView view;
    NidoDependencies dependencies;
    std::unique_ptr<NidoScreenState> state;
};

// Gives wei: "0.25" becomes 250000000000000000. The parser's result is dereferenced unchecked, so
// pass only text that it accepts.
chain::Wei bnb(const char* text) {
    return *game::parseBnbAmount(QString::fromLatin1(text));
}

} // namespace

class NidoRetiroDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void withdrawalMovesTheAmountAndTheFeeShown() {
        RetiroHarness h;
        h.startWithWallet(QStringLiteral("1"));
        const QString own = *h.state->publicAddress();
        // The destination account is shared by the tests and keeps its balance, so only the
        // difference is compared.
        const chain::Wei destinationBefore = h.balanceOf(kDestination);
        h.answer(kDestination.toLower(), bnb("0.25"));
        QCoro::waitFor(h.state->retirarBnb());

        // Preparation runs twice, before the form and again before the confirmation, and each wait
        // is closed before the next dialog opens.
        QCOMPARE(h.view.shown, (QStringList{"preparando retiro", "cerrado", "retiro",
                                            "preparando retiro", "cerrado", "confirmar retiro",
                                            "enviando retiro", "cerrado", "resultado retiro"}));
        QCOMPARE(h.view.formularios.first().quote.balance, bnb("1"));
        const WithdrawalOrder order = h.view.ordenes.first();
        QCOMPARE(order.to, kDestination); // in checksum case, though typed in lower case
        QCOMPARE(order.amount, bnb("0.25"));
        QCOMPARE(order.gasLimit, chain::BigInt(21000));
        // The fee in the confirmation must be the one the form quoted, so the player is not asked
        // for more than was first shown.
        QCOMPARE(order.fee(), h.view.formularios.first().quote.fee());
        const WithdrawalResult result = h.view.retiros.first();
        QCOMPARE(result.outcome, WithdrawalResult::Outcome::Confirmed);
        QVERIFY(QRegularExpression("^0x[0-9a-f]{64}$").match(result.transactionHash).hasMatch());

        // Exact to the wei: 1 BNB less 0.25 and the fee. A plain transfer uses its whole limit of
        // 21000 gas, so no unused gas comes back to blur the sum.
        QCOMPARE(h.balanceOf(own), bnb("1") - order.total());
        QCOMPARE(h.balanceOf(kDestination) - destinationBefore, bnb("0.25"));
        QCOMPARE(h.sentBy(own), chain::BigInt(1));
        QVERIFY(h.journal().isEmpty());
    }

    // With no amount given, the state must send the balance less the fee. The total is then
    // exactly 0.5 BNB, and a fee charged even one wei below the planned one would leave a
    // remainder.
    void maximumLeavesNothing() {
        RetiroHarness h;
        h.startWithWallet(QStringLiteral("0.5"));
        const QString own = *h.state->publicAddress();
        h.answer(kDestination, std::nullopt);
        QCoro::waitFor(h.state->retirarBnb());

        QCOMPARE(h.view.retiros.size(), 1);
        QCOMPARE(h.view.retiros.first().outcome, WithdrawalResult::Outcome::Confirmed);
        const WithdrawalOrder order = h.view.ordenes.first();
        QCOMPARE(order.total(), bnb("0.5"));
        QCOMPARE(h.balanceOf(own), chain::Wei(0));
    }

    // Through the devnet's HTTPS front every reply to the send is lost after the chain took the
    // transaction (Qt sends the POST again, and the chain answers "already known" or "nonce too
    // low"): the withdrawal leaves once and ends confirmed.
    void lostSendReplyThroughTheFrontSendsOnce() {
        RetiroHarness h;
        h.startWithWallet(QStringLiteral("1"));
        const QString own = *h.state->publicAddress();
        game::testing::DevnetFaults faults;
        QVERIFY(faults.dropReplies(QStringLiteral("eth_sendRawTransaction"),
                                   game::testing::DevnetFaults::kSendsOfALostPost));
        // The switch comes after the wallet is made and funded, so the lost replies touch nothing
        // but the withdrawal.
        QCoro::waitFor(h.state->updateRpc(faults.url(), QStringLiteral("56")));
        h.answer(kDestination, bnb("0.1"));
        QCoro::waitFor(h.state->retirarBnb());

        QCOMPARE(h.view.retiros.size(), 1);
        QCOMPARE(h.view.retiros.first().outcome, WithdrawalResult::Outcome::Confirmed);
        // Tells a repeat of the same signed transaction from a second one: another signature with
        // the next nonce would make the count 2 and take a further 0.1 BNB and fee.
        QCOMPARE(h.sentBy(own), chain::BigInt(1));
        QCOMPARE(h.balanceOf(own), bnb("1") - h.view.ordenes.first().total());
        QVERIFY(h.journal().isEmpty());
    }

    // The node keeps quiet about the receipt past the wait's bound: the journal keeps the
    // withdrawal, no other starts while it is pending, and once the node speaks the next press
    // settles it and goes on.
    void pendingWithdrawalBlocksTheNextUntilSettled() {
        RetiroHarness h;
        h.dependencies.withdrawalTimings.receiptBound = 300ms;
        // The harness has already built a state with the longer bound, so a new one is built from
        // the changed timings. This has to precede startWithWallet(), which loads the wallet and
        // the client into the state.
        h.state = std::make_unique<NidoScreenState>(h.view, h.dependencies);
        h.startWithWallet(QStringLiteral("1"));
        const QString own = *h.state->publicAddress();
        auto withheld = std::make_shared<bool>(true);
        // Set after startWithWallet(), since front does not exist before. A null result is how a
        // node says that it has no receipt yet, so the transaction looks pending although the
        // chain took it. The shared flag lets the test end this later without touching the
        // rewrite.
        h.front->rewrite = [withheld](const QJsonObject& request, QJsonObject& reply) {
            if (*withheld && request.value(QLatin1String("method")).toString() ==
                                 QLatin1String("eth_getTransactionReceipt")) {
                reply.insert(QStringLiteral("result"), QJsonValue::Null);
            }
        };
        h.answer(kDestination, bnb("0.1"));
        QCoro::waitFor(h.state->retirarBnb());
        QCOMPARE(h.view.retiros.first().outcome, WithdrawalResult::Outcome::Pending);
        const QString sent = h.view.retiros.first().transactionHash;
        QCOMPARE(h.journal().size(), 1);
        QCOMPARE(h.journal().first().transactionHash, sent);

        // Emptied so that the check after the second press proves no dialog opened at all; the
        // notice is the sole answer.
        h.view.shown.clear();
        QCoro::waitFor(h.state->retirarBnb());
        QVERIFY(h.view.shown.isEmpty());
        QCOMPARE(h.view.noticeTexts().last(),
                 QStringLiteral("⏳ Tu retiro anterior sigue en proceso. Espera a que se "
                                "confirme antes de hacer otro."));

        *withheld = false;
        h.view.enviarRetiro = false; // the player looks at the dialog and leaves
        // The third press finds the receipt, settles the journal's entry with a notice, and goes
        // on through the form to the confirmation, where it stops. That is why the count of sent
        // transactions below is still 1.
        QCoro::waitFor(h.state->retirarBnb());
        QVERIFY(h.view.noticeTexts().contains(
            QStringLiteral("✅ Tu retiro de 0.1 BNB fue confirmado.")));
        QVERIFY(h.journal().isEmpty());
        QCOMPARE(h.view.shown.last(), QStringLiteral("confirmar retiro"));
        QCOMPARE(h.sentBy(own), chain::BigInt(1));
    }

    // The balance is 0.01 BNB and so is the amount, so amount plus fee is over the balance. The
    // refusal comes before the confirmation, hence no order, no journal entry and no transaction.
    void refusedBeforeSigningSendsNothing() {
        RetiroHarness h;
        h.startWithWallet(QStringLiteral("0.01"));
        const QString own = *h.state->publicAddress();
        h.answer(kDestination, bnb("0.01")); // the fee does not fit beside it
        QCoro::waitFor(h.state->retirarBnb());
        QVERIFY(h.view.ordenes.isEmpty());
        QCOMPARE(h.view.noticeTexts().last(),
                 QStringLiteral("❌ Tu balance no alcanza para el monto y la comisión de red."));
        QCOMPARE(h.sentBy(own), chain::BigInt(0));
        QVERIFY(h.journal().isEmpty());
    }
};

QTEST_MAIN(NidoRetiroDevnetTest)
#include "nido_retiro_devnet_test.moc"
