// Basket entries of nest 2 on the devnet, through the basket screen's state with a scripted
// view and a front before the node that can answer or rewrite what the node says. Every test
// plays with new wallets, and baskets left full by an earlier run are drawn first, so the tests
// pass on a fresh chain and again on the same one.
#include "app/game/game_contract.h"
#include "canastas_entry_harness.h"
#include "devnet_draw.h"
#include "devnet_entry.h"
#include "fake_entry_node.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/user_id_signature.h"
#include "scripted_transport.h"

#include <QJsonArray>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::canastas;
using namespace cascalux::canastas::testing;
using namespace std::chrono_literals;
using game::testing::NodeFront;

namespace {

// The requests of an entry up to its send.
const QStringList kUpToTheSend{
    "eth_call",       "eth_call",    "eth_estimateGas",         "eth_gasPrice",
    "eth_getBalance", "eth_chainId", "eth_getTransactionCount", "eth_sendRawTransaction"};
const QString kReceipt = QStringLiteral("eth_getTransactionReceipt");

// The requests of a whole entry: the node may not have the receipt at the first request (the
// exact count is checked where the missing answers are counted), then the number reads.
void verifyEntryRequests(const QStringList& methods, qsizetype numeroReads) {
    QCOMPARE(methods.first(kUpToTheSend.size()), kUpToTheSend);
    const QStringList waits = methods.mid(kUpToTheSend.size());
    const qsizetype polls = waits.count(kReceipt);
    QVERIFY(polls >= 1);
    QCOMPARE(waits, QStringList(polls, kReceipt) + QStringList(numeroReads, "eth_call"));
}

QJsonObject resultOf(const QJsonObject& reply) {
    return reply.value(QLatin1String("result")).toObject();
}

} // namespace

class CanastasEntryDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void entryWithAFreshHashOpensTheIncubator() {
        Chain chain;
        chain.settle(1);
        const qint64 before = chain.players(1);
        DevnetEntry e(chain);
        std::optional<quint64> receiptBlock;
        e.h.front->rewrite = [&receiptBlock](const QJsonObject& request, QJsonObject& reply) {
            if (methodOf(request) == "eth_getTransactionReceipt" && !resultOf(reply).isEmpty()) {
                receiptBlock = chain::parseSmallQuantity(
                    resultOf(reply).value(QLatin1String("blockNumber")).toString());
            }
        };
        e.h.start();
        e.h.entrar(1);

        QCOMPARE(e.h.view.shown, (QStringList{"verificando", "cerrado",
                                              QStringLiteral("confirmar 1 %1").arg(before),
                                              "procesando", "cerrado", "incubadora"}));
        const incubadora::IncubadoraArgs& opened = e.h.view.incubadoras.first();
        QCOMPARE(opened.rpcUrl, e.h.args.rpcUrl);
        QCOMPARE(opened.contractAddress, build_settings::contractAddress().toLower());
        QCOMPARE(opened.nidoId, kNido);
        QCOMPARE(opened.canastaId, 1);
        QCOMPARE(opened.playerAddress, e.wallet.address.toLower());
        QVERIFY(receiptBlock.has_value());
        QCOMPARE(opened.bloqueEntrada, *receiptBlock);
        const BigInt numero = QCoro::waitFor(
            chain.contract.numeroDeJugador(*chain.client, e.wallet.address, kNido, 1));
        QVERIFY(numero > 0);
        QCOMPARE(BigInt(opened.numeroJugador), numero);
        QVERIFY(QCoro::waitFor(incubadora::testing::basketPlayers(*chain.client, kNido, 1))
                    .contains(e.wallet.address.toLower()));
        QVERIFY(QCoro::waitFor(
            chain.contract.hashesUsados(*chain.client, crypto::hexToBytes(e.h.args.paymentHash))));
        verifyEntryRequests(e.h.front->methods, 1);

        // The same wallet, listed now, is refused with a new hash before anything else.
        DevnetEntry again(chain, e.wallet);
        again.h.start();
        again.h.entrar(1);
        QCOMPARE(again.h.view.shown, QStringList{"dialogo Información"});
        QCOMPARE(again.h.front->methods, QStringList{"eth_call"});
    }

    // The contract's refusals come with the gas estimate: told, and nothing sent.
    void revertReasonsReachTheirRow_data() {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("title");
        QTest::newRow("spent hash") << "spent"
                                    << "Hash ya utilizado";
        QTest::newRow("hash of another nest") << "nest 1"
                                              << "Hash incorrecto";
        QTest::newRow("another wallet's hash") << "other wallet"
                                               << "Hash no válido";
        QTest::newRow("signature of another key") << "bad signature"
                                                  << "Firma no válida";
    }

    void revertReasonsReachTheirRow() {
        QFETCH(QString, hash);
        QFETCH(QString, title);
        Chain chain;
        chain.settle(2);
        chain.settle(3);
        DevnetEntry e(chain);
        if (hash == "spent") {
            DevnetEntry first(chain, e.wallet);
            first.h.args.paymentHash = e.h.args.paymentHash;
            first.h.start();
            first.h.entrar(2);
            QCOMPARE(first.h.view.shown.last(), QStringLiteral("incubadora"));
        } else if (hash == "nest 1") {
            e.h.args.paymentHash = chain.pay(e.wallet, 1);
        } else if (hash == "other wallet") {
            e.h.args.paymentHash = chain.pay(fundedWallet(QStringLiteral("1")));
        } else {
            e.h.args.userIdSignature =
                crypto::signUserId(e.wallet.userId, EntryWallet::random().privateKey);
        }
        e.h.start();
        e.h.entrar(3);
        QCOMPARE(e.h.view.shown.mid(3), QStringList{"dialogo " + title});
        QCOMPARE(e.h.front->methods, kUpToTheSend.first(3));
    }

    // A drawn basket of ten shows "Finalizado": its players, listed until the next entry clears
    // the list, are refused; anybody else enters first.
    void finishedBasketOfTen() {
        Chain chain;
        chain.settle(4);
        DevnetEntry player(chain);
        player.h.start();
        player.h.entrar(4);
        QCOMPARE(player.h.view.shown.last(), QStringLiteral("incubadora"));
        chain.settle(4);
        if (chain.players(4) < 10) {
            QVERIFY(incubadora::testing::fillBasket(kNido, 4, 10));
            chain.settle(4);
        }
        QCOMPARE(chain.players(4), 10);

        DevnetEntry again(chain, player.wallet);
        again.h.start();
        again.h.entrar(4);
        QCOMPARE(again.h.view.shown, QStringList{"dialogo Información"});

        DevnetEntry next(chain);
        next.h.start();
        next.h.entrar(4);
        QCOMPARE(next.h.view.shown, (QStringList{"verificando", "cerrado", "confirmar 4 10",
                                                 "procesando", "cerrado", "incubadora"}));
        QCOMPARE(next.h.state->participantes(4), 10);
        QCOMPARE(chain.players(4), 1);
    }

    void revertedReceiptIsTold() {
        Chain chain;
        chain.settle(5);
        DevnetEntry e(chain);
        e.h.front->rewrite = [](const QJsonObject& request, QJsonObject& reply) {
            if (methodOf(request) == "eth_getTransactionReceipt" && !resultOf(reply).isEmpty()) {
                QJsonObject receipt = resultOf(reply);
                receipt.insert(QStringLiteral("status"), QStringLiteral("0x0"));
                reply.insert(QStringLiteral("result"), receipt);
            }
        };
        e.h.start();
        e.h.entrar(5);
        QCOMPARE(e.h.view.shown.mid(3),
                 (QStringList{"procesando", "cerrado", "dialogo Entrada no registrada"}));
        verifyEntryRequests(e.h.front->methods, 0);
    }

    // No receipt within the bound: the receipt is asked for once per interval, never more.
    void noReceiptWithinTheBound() {
        Chain chain;
        chain.settle(6);
        DevnetEntry e(chain);
        e.h.dependencies.entryTimings.receiptBound = 450ms;
        e.h.dependencies.entryTimings.receiptInterval = 100ms;
        e.h.front->intercept = [](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            if (methodOf(request) != "eth_getTransactionReceipt") {
                return std::nullopt;
            }
            return std::get<chain::HttpResponse>(
                chain::testing::resultReply(request, QJsonValue::Null));
        };
        e.h.start();
        e.h.entrar(6);
        // Sent all the same: told with its hash, and kept in the journal.
        QCOMPARE(e.h.view.shown.mid(3), (QStringList{"procesando", "cerrado", "enviada"}));
        const QStringList polls = e.h.front->methods.mid(kUpToTheSend.size());
        QVERIFY2(polls.size() >= 1 && polls.size() <= 5, qPrintable(polls.join(' ')));
        QCOMPARE(polls, QStringList(polls.size(), kReceipt));
        QCOMPARE(e.h.pendingEntries().size(), 1);
        QCOMPARE(e.h.pendingEntries().first().transactionHash, e.h.view.sentHashes.first());
    }

    // An entry sent by an app that "died" before the incubator (every receipt request is lost
    // on its way back) leaves its record; the next opening of the basket screen settles it from
    // the chain and keeps the draw for the nest screen.
    void entryLeftPendingIsSettledOnTheNextOpening() {
        Chain chain;
        chain.settle(10);
        DevnetEntry e(chain);
        e.h.dependencies.entryTimings.receiptBound = 300ms;
        e.h.front->intercept = [](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            if (methodOf(request) != kReceipt) {
                return std::nullopt;
            }
            return chain::ChainError::connectionClosed(false);
        };
        e.h.start();
        e.h.entrar(10);
        QCOMPARE(e.h.view.shown.last(), QStringLiteral("enviada"));
        const QList<game::PendingEntry> left = e.h.pendingEntries();
        QCOMPARE(left.size(), 1);
        QVERIFY(e.h.draws().isEmpty());
        const std::optional<chain::Receipt> receipt =
            QCoro::waitFor(chain.client->getTransactionReceipt(left.first().transactionHash));
        QVERIFY(receipt && receipt->status == true);

        EntryHarness next(devnetTransport());
        next.useWallet(e.wallet);
        next.store->values() = e.h.store->values();
        next.preferences = e.h.preferences;
        next.dependencies.preferences = e.h.preferences;
        next.start();
        QTRY_VERIFY_WITH_TIMEOUT(next.pendingEntries().isEmpty(), 15000);
        const BigInt numero = QCoro::waitFor(
            chain.contract.numeroDeJugador(*chain.client, e.wallet.address, kNido, 10));
        QCOMPARE(next.draws(),
                 (QList<game::DrawInProgress>{
                     {kNido, 10, numero.convert_to<qint64>(), *receipt->blockNumber,
                      build_settings::contractAddress().toLower(), e.wallet.address.toLower()}}));
    }

    void lowGasMoneySendsNothing() {
        Chain chain;
        DevnetEntry e(chain, fundedWallet(QStringLiteral("0.05")));
        QCoro::waitFor(leaveOnly(*chain.client, e.wallet, Wei(200000000000000)));
        // At 1 gwei the floor of 450000 gas needs 0.00045 BNB.
        e.h.front->rewrite = [](const QJsonObject& request, QJsonObject& reply) {
            if (methodOf(request) == "eth_gasPrice") {
                reply.insert(QStringLiteral("result"), QStringLiteral("0x3b9aca00"));
            }
        };
        e.h.start();
        e.h.entrar(7);
        QCOMPARE(e.h.view.shown.mid(3), QStringList{"dialogo Saldo de gas insuficiente"});
        QVERIFY(e.h.view.dialogs.first().message.startsWith(
            QStringLiteral("⛽ Necesitas al menos 0.00045 BNB disponibles")));
        QCOMPARE(e.h.front->methods, kUpToTheSend.first(5));
    }

    void numberZeroIsTaken() {
        Chain chain;
        chain.settle(8);
        DevnetEntry e(chain);
        e.h.front->rewrite = [](const QJsonObject& request, QJsonObject& reply) {
            if (callsFunction(request, "numeroDeJugador")) {
                reply.insert(QStringLiteral("result"), QStringLiteral("0x") + QString(64, u'0'));
            }
        };
        e.h.start();
        e.h.entrar(8);
        QCOMPARE(e.h.view.shown.last(), QStringLiteral("incubadora"));
        QCOMPARE(e.h.view.incubadoras.first().numeroJugador, 0);
    }

    // The whole entry makes the requests of its schedule and no other: each receipt and each
    // number not there yet costs one more request after one more pause.
    void requestsFollowTheSchedule() {
        Chain chain;
        chain.settle(9);
        DevnetEntry e(chain);
        int receipts = 0;
        int numeros = 0;
        // Two of each are kept back; the node itself may be late with the receipt too.
        e.h.front->intercept = [&](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            const bool noReceiptYet = methodOf(request) == kReceipt && ++receipts <= 2;
            const bool noNumeroYet = callsFunction(request, "numeroDeJugador") && ++numeros <= 2;
            if (!noReceiptYet && !noNumeroYet) {
                return std::nullopt;
            }
            return std::get<chain::HttpResponse>(chain::testing::resultReply(
                request, noReceiptYet ? QJsonValue::Null : QJsonValue(QStringLiteral("0x"))));
        };
        int lateReceipts = 0;
        e.h.front->rewrite = [&lateReceipts](const QJsonObject& request, QJsonObject& reply) {
            if (methodOf(request) == kReceipt && reply.value(QLatin1String("result")).isNull()) {
                ++lateReceipts;
            }
        };
        e.h.start();
        e.h.entrar(9);
        QCOMPARE(e.h.view.shown.last(), QStringLiteral("incubadora"));
        const int missingReceipts = 2 + lateReceipts;
        QCOMPARE(e.h.front->methods, kUpToTheSend + QStringList(missingReceipts + 1, kReceipt) +
                                         QStringList(3, "eth_call"));
        const QList<std::chrono::milliseconds> pauses =
            QList<std::chrono::milliseconds>{3ms, 4ms} +
            QList<std::chrono::milliseconds>(missingReceipts + 2, 100ms);
        QCOMPARE(*e.h.pauses, pauses);
    }
};

QTEST_GUILESS_MAIN(CanastasEntryDevnetTest)
#include "canastas_entry_devnet_test.moc"
