/*
 * Runs one flow of the game on the devnet in a process that is expected to die on the way. The
 * command line selects the flow, and one kill switch sees both the secure-store writes and the
 * node traffic, so a path can mix the two kinds of step. Each flow builds a screen state with
 * short waits, blocks on its coroutines one after another and reaches its return only if the path
 * was not completed. The nest dependencies and the keyring store are built by functions that the
 * header also offers to other code, with an optional hook in place of the kill switch.
 */
#include "killed_client.h"

#include "app/game/wallet_record.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/screens/incubadora/incubadora_dependencies.h"
#include "app/screens/nido/nido_screen_state.h"
#include "canastas_entry_harness.h"
#include "cascalux/build_settings.h"
#include "devnet_entry.h"
#include "fake_nido_view.h"
#include "kill_switch.h"
#include "killing_secure_store.h"
#include "platform/chain/http_transport.h"
#include "platform/store/keychain_secure_store.h"
#include "platform/store/settings_preferences.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>
#include <cstdio>
#include <vector>

namespace cascalux::nido::testing {

using namespace std::chrono_literals;
using game::testing::NodeFront;

namespace {

// What a flow returns when it ends without being killed.
constexpr int kSurvived = 3;

// What each flow works on. The switch is held here as well as inside the store because armedWith()
// hands the same object to the node fronts: two switches would each count only part of the path.
// runKilledClient() fills the members by position, so their order matters.
struct Client {
    std::shared_ptr<KillSwitch> killSwitch;
    // The keyring, through the kill switch.
    std::shared_ptr<store::SecureStore> store;
    std::shared_ptr<store::Preferences> preferences;
    // The flow's own values.
    QStringList values;
};

QString methodOf(const QJsonObject& request) {
    return request.value(QLatin1String("method")).toString();
}

// A null, missing or empty-array result counts as none, so a receipt that is not there yet (null)
// or a poll without events ([]) does not pass a "node.result" step. Other values count, an empty
// string or false included.
bool hasResult(const QJsonObject& reply) {
    const QJsonValue result = reply.value(QLatin1String("result"));
    return !result.isNull() && !result.isUndefined() &&
           !(result.isArray() && result.toArray().isEmpty());
}

// Hands every request and reply of a front to the kill switch, and says which transaction the
// node took.
std::function<void(NodeFront&)> armedWith(std::shared_ptr<KillSwitch> killSwitch) {
    return [killSwitch](NodeFront& front) {
        // The empty optional gives no answer of the hook's own; the hook is there only to pass the
        // step before the request.
        front.intercept = [killSwitch](const QJsonObject& request) {
            killSwitch->pass(QStringLiteral("node.before.") + methodOf(request));
            return std::optional<NodeFront::Answer>();
        };
        front.rewrite = [killSwitch](const QJsonObject& request, QJsonObject& reply) {
            const QString method = methodOf(request);
            // The hash is printed before the "after" step is passed, since the process may die in
            // that call and the hash would be lost with it. An error reply has no result and
            // prints nothing.
            if (method == QLatin1String("eth_sendRawTransaction") && hasResult(reply)) {
                std::printf("SENT %s\n",
                            qPrintable(reply.value(QLatin1String("result")).toString()));
                std::fflush(stdout);
            }
            // Passed for error and empty replies too, while the step below needs a result. With
            // "node.result.eth_getTransactionReceipt" the process outlives the polls answered null
            // and dies at the first real receipt; with "node.after.eth_getTransactionReceipt" it
            // dies at the first poll.
            killSwitch->pass(QStringLiteral("node.after.") + method);
            if (hasResult(reply)) {
                killSwitch->pass(QStringLiteral("node.result.") + method);
            }
        };
    };
}

NidoDependencies nestDependencies(const Client& client) {
    NidoDependencies dependencies =
        devnetNestDependencies(client.store, client.preferences, armedWith(client.killSwitch));
    // Settled by the test's recovery, not here.
    dependencies.settlementPeriod = 1h;
    return dependencies;
}

int generateWallet(const Client& client) {
    FakeNidoView view;
    NidoScreenState state(view, nestDependencies(client));
    QCoro::waitFor(state.loadWalletData());
    QCoro::waitFor(state.generateWallet());
    return kSurvived;
}

// The payment hash comes by the contract's event, then the receipt is waited for.
int payEntry(const Client& client) {
    NidoDependencies dependencies = nestDependencies(client);
    dependencies.paymentTimings.hashWait.check = 20ms;
    dependencies.paymentTimings.hashWait.filterPoll = 100ms;
    // Receipt checks a minute apart stay out of the way of the hash wait, so the filter, polled
    // each 100 ms, is what brings the hash.
    dependencies.paymentTimings.hashWait.receiptEvery = 1min;
    dependencies.paymentTimings.afterEvent = 50ms;
    dependencies.paymentTimings.receiptInterval = 100ms;
    FakeNidoView view;
    view.pagar = true;
    NidoScreenState state(view, dependencies);
    QCoro::waitFor(state.loadWalletData());
    QCoro::waitFor(state.initializeRpcAndClient());
    QCoro::waitFor(state.procesarPagoYMostrarHash(1));
    return kSurvived;
}

int withdraw(const Client& client) {
    NidoDependencies dependencies = nestDependencies(client);
    // Filled by position: reordering the members of the timings type would change these waits
    // without a compile error where the units still convert.
    dependencies.withdrawalTimings = {5s, 100ms, 30s, 2s};
    FakeNidoView view;
    view.enviarRetiro = true;
    // The destination is copied into the closure, and a missing value becomes an empty string. It
    // is checked when the form is handed over, because the wallet's own address and the contract's
    // address, which the check also takes, come with the form.
    view.retiroPedido = [destination = client.values.value(0)](const RetiroFormulario& form) {
        return RetiroPedido{
            game::WithdrawalDestination::check(destination, form.ownAddress, form.contractAddress),
            Wei(kWithdrawalWei)};
    };
    NidoScreenState state(view, dependencies);
    QCoro::waitFor(state.loadWalletData());
    QCoro::waitFor(state.initializeRpcAndClient());
    QCoro::waitFor(state.retirarBnb());
    return kSurvived;
}

// The basket screen's view, opening the app's incubator as the screen does: the incubator keeps
// the draw to follow before the entry's journal record moves on.
class IncubatorOpeningView : public canastas::testing::FakeCanastasView {
public:
    explicit IncubatorOpeningView(std::shared_ptr<store::Preferences> preferences)
        : preferences_(std::move(preferences)) {}

    void abrirIncubadora(const incubadora::IncubadoraArgs& args) override {
        FakeCanastasView::abrirIncubadora(args);
        incubadora::IncubadoraDependencies dependencies =
            incubadora::IncubadoraDependencies::forApp();
        // The flow's own preferences replace the app's, so that the draw kept by the incubator is
        // written where the entry's journal is.
        dependencies.preferences = preferences_;
        incubators_.push_back(
            std::make_unique<incubadora::Incubadora>(args, dependencies, nullptr));
    }

private:
    std::shared_ptr<store::Preferences> preferences_;
    // Owned here so that an incubator lives on after abrirIncubadora() returns, until the view
    // goes.
    std::vector<std::unique_ptr<incubadora::Incubadora>> incubators_;
};

// Turns the exception that credentials() throws into false, so that the wait in enterBasket() can
// poll it.
bool hasCredentials(const canastas::CanastasScreenState& state) {
    try {
        state.credentials();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int enterBasket(const Client& client) {
    const game::WalletRecord record(client.store, client.preferences,
                                    [] { return QDateTime::currentMSecsSinceEpoch(); });
    // The wallet is read straight from the stores, as no nest screen runs in this flow to hand it
    // over. A text that is missing there goes on as an empty string.
    const game::WalletTexts wallet = QCoro::waitFor(record.load()).texts;
    canastas::testing::EntryHarness h(canastas::testing::devnetTransport());
    h.args.nidoId = kBasketNest;
    h.args.publicAddress = wallet.publicAddress.value_or(QString());
    h.args.userId = wallet.userId.value_or(QString());
    h.args.userIdSignature = wallet.userIdSignature.value_or(QString());
    h.args.paymentHash = client.values.value(1);
    h.dependencies.secureStore = client.store;
    h.dependencies.preferences = client.preferences;
    h.dependencies.entryTimings.receiptInterval = 100ms;
    h.dependencies.entryTimings.receiptBound = 30s;
    h.dependencies.entryTimings.numeroInterval = 100ms;
    h.dependencies.entryTimings.numeroBound = 30s;
    // The front is armed before start(), so that the requests of the starting screen pass the kill
    // switch too.
    armedWith(client.killSwitch)(*h.front);
    // Declared before the state, hence destroyed after it.
    IncubatorOpeningView view(client.preferences);
    canastas::CanastasScreenState state(h.args, view, h.dependencies);
    state.start();
    // Entering needs both the credentials and the balance, which arrive while the event loop runs.
    // After 60 s without them the flow gives up with the same code as a flow that was not killed.
    if (!QTest::qWaitFor([&state] { return hasCredentials(state) && state.balanceBnb(); }, 60000)) {
        return kSurvived;
    }
    QCoro::waitFor(state.entrarCanasta(client.values.value(0).toInt()));
    return kSurvived;
}

} // namespace

// Takes what follows the marker: for "test --killed-client wallet a>b prefs.ini" the order is
// {"wallet", "a>b", "prefs.ini"} and the values are empty. Without the marker indexOf() gives -1
// and the whole list is taken, so the program's name would be read as the flow. An unknown flow
// returns 2, which tells a wrong call from a flow that survived (3).
int runKilledClient(const QStringList& arguments) {
    const QStringList order = arguments.mid(arguments.indexOf(kKilledClientArgument) + 1);
    const QString flow = order.value(0);
    const auto killSwitch = std::make_shared<KillSwitch>(order.value(1));
    const Client client{killSwitch,
                        std::make_shared<KillingSecureStore>(keyringStore(), killSwitch),
                        std::make_shared<store::SettingsPreferences>(order.value(2)), order.mid(3)};
    if (flow == QLatin1String("wallet")) {
        return generateWallet(client);
    }
    if (flow == QLatin1String("payment")) {
        return payEntry(client);
    }
    if (flow == QLatin1String("entry")) {
        return enterBasket(client);
    }
    if (flow == QLatin1String("withdrawal")) {
        return withdraw(client);
    }
    std::fprintf(stderr, "unknown flow %s\n", qPrintable(flow));
    return 2;
}

// Makes a new object on each call; what ties a killed process to the one that looks at its traces
// is the service name, so it must be the same in both.
std::shared_ptr<store::SecureStore> keyringStore() {
    return std::make_shared<store::KeychainSecureStore>(QStringLiteral("Cascalux kill test"));
}

NidoDependencies devnetNestDependencies(std::shared_ptr<store::SecureStore> secureStore,
                                        std::shared_ptr<store::Preferences> preferences,
                                        std::function<void(NodeFront&)> armFront) {
    NidoDependencies dependencies = NidoDependencies::forApp();
    dependencies.secureStore = std::move(secureStore);
    dependencies.preferences = std::move(preferences);
    // Runs once for each client the screen asks for, each with a front of its own. The hook is
    // captured by value because the factory is called after this function has returned.
    dependencies.chainFactory = [armFront](const QString& url) {
        chain::HttpTransportOptions options;
        options.extraCaFile = build_settings::extraCaFile();
        auto front =
            std::make_shared<NodeFront>(std::make_shared<chain::HttpTransport>(QUrl(url), options));
        // The hook is empty by default, and calling an empty std::function throws.
        if (armFront) {
            armFront(*front);
        }
        return std::make_shared<chain::ChainClient>(front);
    };
    dependencies.paymentTimings.filterSettle = 100ms;
    dependencies.settlementPeriod = 200ms;
    return dependencies;
}

} // namespace cascalux::nido::testing
