// A payment whose process is killed (SIGKILL) after the send and before its hash was seen: the
// journal in the real secure store keeps the transaction, and the next opening of the nest
// screen gets the hash from the chain. The same executable plays the killed client.
#include "app/game/payment_book.h"
#include "app/game/wallet_record.h"
#include "app/screens/nido/nido_screen_state.h"
#include "cascalux/build_settings.h"
#include "devnet_tools.h"
#include "fake_nido_view.h"
#include "node_front.h"
#include "platform/chain/http_transport.h"
#include "platform/store/keychain_secure_store.h"
#include "platform/store/memory_preferences.h"

#include <QJsonArray>
#include <QProcess>
#include <QtTest>
#include <cstdio>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;
using game::testing::NodeFront;

namespace {

const QString kService = QStringLiteral("Cascalux payment kill test");
const QString kChildArgument = QStringLiteral("--pay-and-wait");

std::shared_ptr<store::SecureStore> keyring() {
    return std::make_shared<store::KeychainSecureStore>(kService);
}

QString method(const QJsonObject& request) {
    return request.value(QLatin1String("method")).toString();
}

// The nest screen's state on the devnet and the test's keyring service; rewrite, when given,
// stands before the node.
NidoDependencies dependencies(std::shared_ptr<store::SecureStore> store,
                              NodeFront::Rewrite rewrite = {}) {
    NidoDependencies dependencies = NidoDependencies::forApp();
    dependencies.secureStore = std::move(store);
    dependencies.preferences = std::make_shared<store::MemoryPreferences>();
    dependencies.chainFactory = [rewrite](const QString& url) {
        chain::HttpTransportOptions options;
        options.extraCaFile = build_settings::extraCaFile();
        auto front =
            std::make_shared<NodeFront>(std::make_shared<chain::HttpTransport>(QUrl(url), options));
        front->rewrite = rewrite;
        return std::make_shared<chain::ChainClient>(front);
    };
    dependencies.paymentTimings.filterSettle = 100ms;
    dependencies.settlementPeriod = 200ms;
    return dependencies;
}

// The killed client: pays nest 1 on a node whose filters and receipts never speak, says
// "SENT <transaction hash>" once the node took the transaction, and waits to be killed.
int payAndWait() {
    const NodeFront::Rewrite silent = [](const QJsonObject& request, QJsonObject& reply) {
        if (method(request) == QLatin1String("eth_getFilterChanges")) {
            reply.insert(QStringLiteral("result"), QJsonArray());
        }
        if (method(request) == QLatin1String("eth_getTransactionReceipt")) {
            reply.insert(QStringLiteral("result"), QJsonValue::Null);
        }
        if (method(request) == QLatin1String("eth_sendRawTransaction")) {
            std::printf("SENT %s\n", qPrintable(reply.value(QLatin1String("result")).toString()));
            std::fflush(stdout);
        }
    };
    NidoDependencies deps = dependencies(keyring(), silent);
    deps.paymentTimings.hashWait.bound = 10min;
    FakeNidoView view;
    view.pagar = true;
    NidoScreenState state(view, deps);
    QCoro::waitFor(state.loadWalletData());
    QCoro::waitFor(state.initializeRpcAndClient());
    QCoro::waitFor(state.procesarPagoYMostrarHash(1));
    return 3; // never reached: the test kills the process first
}

} // namespace

class NidoPaymentKillDevnetTest : public QObject {
    Q_OBJECT

    std::shared_ptr<store::MemoryPreferences> preferences_ =
        std::make_shared<store::MemoryPreferences>();

    game::WalletRecord record() const {
        return game::WalletRecord(keyring(), preferences_, [] { return qint64(1765000000000); });
    }

    void forgetEverything() {
        QCoro::waitFor(record().clear());
        const auto store = keyring();
        for (const QString& key :
             {game::PaymentBook::kPendingPaymentsKey, game::PaymentBook::kArchiveKey}) {
            QCoro::waitFor(store->remove(key));
        }
    }

private slots:
    void init() { forgetEverything(); }
    void cleanup() { forgetEverything(); }

    void hashOfAKilledPaymentComesBackOnTheNextOpening() {
        const auto generated = QCoro::waitFor(record().generate());
        QVERIFY(game::testing::fundOnDevnet(*generated.texts.publicAddress, QStringLiteral("1")));

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kChildArgument});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains('\n'), 60000);
        QVERIFY(said.startsWith("SENT 0x"));
        const QString transaction = QString::fromLatin1(said.mid(5).trimmed());
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The journal holds the transaction; no hash was stored.
        const auto book = std::make_shared<game::PaymentBook>(keyring(), [] { return qint64(0); });
        const auto journal = QCoro::waitFor(book->pendingPayments());
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal.first().transactionHash, transaction);
        QVERIFY(!QCoro::waitFor(keyring()->read(game::PaymentBook::kHashesKey)));

        // The next opening finds the hash on the chain, by itself.
        FakeNidoView view;
        NidoScreenState state(view, dependencies(keyring()));
        QCoro::waitFor(state.loadWalletData());
        QCoro::waitFor(state.initializeRpcAndClient());
        QTRY_COMPARE_WITH_TIMEOUT(state.paymentHashes().value(1).size(), 1, 20000);
        QTRY_VERIFY(QCoro::waitFor(state.paymentBook()->pendingPayments()).isEmpty());
        QVERIFY(view.noticeTexts().contains(
            QStringLiteral("✅ Recuperamos el Hash de un pago anterior del Nido 1.")));
        const auto stored = QCoro::waitFor(keyring()->read(game::PaymentBook::kHashesKey));
        QCOMPARE(stored.value_or(QString()),
                 QStringLiteral(R"({"1":["%1"]})").arg(state.paymentHashes().value(1).first()));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(kChildArgument)) {
        return payAndWait();
    }
    NidoPaymentKillDevnetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "nido_payment_kill_devnet_test.moc"
