#pragma once

#include "app/assets/app_assets.h"
#include "app/screens/canastas/canastas_screen_state.h"
#include "app/screens/incubadora/incubadora.h"
#include "cascalux/build_settings.h"
#include "fake_canastas_view.h"
#include "node_front.h"
#include "platform/chain/retry_policy.h"
#include "platform/crypto/private_key.h"
#include "platform/crypto/secure_random.h"
#include "platform/crypto/user_id_signature.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QCoroTimer>
#include <QtTest>
#include <memory>

namespace cascalux::canastas::testing {

using namespace std::chrono_literals;

// A wallet as the nest screen stores it.
struct EntryWallet {
    QString privateKey;
    QString address;
    QString userId;
    QString userIdSignature;

    static EntryWallet random() {
        const crypto::PrivateKey key = crypto::PrivateKey::fromBytes(crypto::secureRandomBytes(32));
        const QString userId = QStringLiteral("a1b2c3d4e5f6") + QString::number(key.bytes().at(0));
        return {key.hex(), key.address(), userId, crypto::signUserId(userId, key.hex())};
    }
};

// Waits short enough for a whole entry to take milliseconds; each one its own length, so that a
// recorded pause tells which wait it was.
inline CanastasEntryTimings fastEntryTimings() {
    CanastasEntryTimings timings;
    timings.verificando = 3ms;
    timings.antesDeEnviar = 4ms;
    timings.receiptBound = 2s;
    timings.receiptInterval = 10ms;
    timings.numeroBound = 2s;
    timings.numeroInterval = 20ms;
    return timings;
}

using PauseHook = std::function<void(std::chrono::milliseconds)>;

// Records the pause, waits it, then runs the hook.
inline QCoro::Task<> recordedPause(std::shared_ptr<QList<std::chrono::milliseconds>> pauses,
                                   std::shared_ptr<PauseHook> afterPause,
                                   std::chrono::milliseconds pause) {
    pauses->append(pause);
    co_await QCoro::sleepFor(pause);
    if (*afterPause) {
        (*afterPause)(pause);
    }
}

// A basket screen's state for nest 2 on a scripted view, its requests going through a front
// to the given node. The pauses are recorded, then waited.
struct EntryHarness {
    explicit EntryHarness(std::shared_ptr<chain::Transport> node)
        : front(std::make_shared<game::testing::NodeFront>(std::move(node))) {
        dependencies.secureStore = store;
        dependencies.preferences = preferences;
        dependencies.chainFactory = [front = front, retry = retry](const QString&) {
            return std::make_shared<chain::ChainClient>(front, nullptr, *retry);
        };
        dependencies.clockMs = [] {
            return qint64(1765000000000);
        };
        dependencies.contractAddress = build_settings::contractAddress();
        // The entry opens the app's incubator.
        dependencies.incubadoraScreen = [](const incubadora::IncubadoraArgs& args) {
            return new incubadora::Incubadora(args);
        };
        dependencies.balanceRefreshPeriod = std::chrono::hours(1);
        dependencies.entryTimings = fastEntryTimings();
        dependencies.sleep = [pauses = pauses,
                              afterPause = afterPause](std::chrono::milliseconds pause) {
            return recordedPause(pauses, afterPause, pause);
        };
        args.rpcUrl = build_settings::builtInRpcEndpoints().first();
        args.contractAddress = build_settings::contractAddress();
        args.abiJson = app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
        args.nidoId = 2;
        args.paymentHash = QStringLiteral("0x") + QString(64, u'a');
        args.chainId = 56;
        useWallet(EntryWallet::random());
    }

    void useWallet(const EntryWallet& wallet) {
        args.publicAddress = wallet.address;
        args.userId = wallet.userId;
        args.userIdSignature = wallet.userIdSignature;
        store->values().insert(QStringLiteral("privateKey"), wallet.privateKey);
        store->values().insert(QStringLiteral("publicAddress"), wallet.address);
        store->values().insert(QStringLiteral("userId"), wallet.userId);
        store->values().insert(QStringLiteral("userIdSignature"), wallet.userIdSignature);
    }

    // The state started, its credentials and first balance read; the front's record cleared.
    void start() {
        startWithCredentials();
        QTRY_VERIFY(state->balanceBnb().has_value());
        front->methods.clear();
    }

    // The state started and its credentials read, whatever the node answers.
    void startWithCredentials() {
        state = std::make_unique<CanastasScreenState>(args, view, dependencies);
        state->start();
        QTRY_VERIFY(hasCredentials());
    }

    bool hasCredentials() const {
        try {
            state->credentials();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // The entry journal and the draws kept for the nest screen, as the stores hold them.
    QList<game::PendingEntry> pendingEntries() const {
        return QCoro::waitFor(game::PaymentBook(store, dependencies.clockMs).pendingEntries());
    }
    QList<game::DrawInProgress> draws() const {
        return game::DrawRecord(preferences).draws(build_settings::contractAddress().toLower());
    }

    // A tap on the basket, run to its end.
    void entrar(int canasta) { QCoro::waitFor(state->entrarCanasta(canasta)); }

    // Closes the screen when the pause of that length has passed.
    void closeAfterPause(std::chrono::milliseconds which) {
        *afterPause = [this, which](std::chrono::milliseconds pause) {
            if (pause == which && state) {
                closedAt = front->methods.size();
                state.reset();
            }
        };
    }

    // The requests made once the screen was closed.
    QStringList methodsAfterClose() const { return front->methods.mid(closedAt); }

    std::shared_ptr<game::testing::NodeFront> front;
    // The retry policy of the clients built from here on.
    std::shared_ptr<chain::RetryPolicy> retry =
        std::make_shared<chain::RetryPolicy>(chain::RetryPolicy::none());
    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
    std::shared_ptr<QList<std::chrono::milliseconds>> pauses =
        std::make_shared<QList<std::chrono::milliseconds>>();
    std::shared_ptr<PauseHook> afterPause = std::make_shared<PauseHook>();
    FakeCanastasView view;
    CanastasDependencies dependencies;
    CanastasArgs args;
    std::unique_ptr<CanastasScreenState> state;
    qsizetype closedAt = 0;
};

} // namespace cascalux::canastas::testing
