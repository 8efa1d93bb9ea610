// Opens each screen and prints, per screen, the longest event-loop stall from the moment it is
// built until it has loaded (a gap over 16 ms is a dropped frame):
//
//   stalls_bench [later nest openings]
//   stall-<screen>: <longest> ms, target 16 ms, ratio <longest/16>
//
// The nest screen (first and later openings), the basket grid and the endpoint check run on the
// devnet (scripts/devnet up); the incubator runs a whole draw on a fake node with short waits;
// the history shows a long cached list. Run it under the offscreen platform
// (QT_QPA_PLATFORM=offscreen); the incubator reads its animations from the build folder.
#include "app/assets/app_assets.h"
#include "app/main/home_screen.h"
#include "app/screens/canastas/canastas_screen.h"
#include "app/screens/canastas/canastas_screen_state.h"
#include "app/screens/historial/historial_cache.h"
#include "app/screens/historial/historial_row_view.h"
#include "app/screens/historial/historial_screen.h"
#include "app/screens/historial/historial_screen_state.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/theme.h"
#include "cascalux/build_settings.h"
#include "incubadora_screen_fixture.h"
#include "platform/chain/http_transport.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"
#include "scripted_transport.h"
#include "stall_meter.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

using namespace cascalux;
using namespace std::chrono_literals;

namespace {

constexpr double kTargetMs = 16.0;
const QString kMnemonic =
    QStringLiteral("test test test test test test test test test test test junk");
const QString kPrivateKey =
    QStringLiteral("0xac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
const QString kAddress = QStringLiteral("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");
constexpr int kHistoryRows = 400;

void report(const char* screen, double longestMs) {
    std::printf("stall-%s: %.1f ms, target %.0f ms, ratio %.2f\n", screen, longestMs, kTargetMs,
                longestMs / kTargetMs);
    std::fflush(stdout);
}

// Carries requests to the real node and counts the contract reads answered.
class CountingTransport : public chain::Transport {
public:
    CountingTransport(std::shared_ptr<chain::Transport> node, std::shared_ptr<int> contractReads)
        : node_(std::move(node))
        , contractReads_(std::move(contractReads)) {}

    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override {
        const bool contractRead = body.contains("\"eth_call\"");
        chain::HttpResponse response = co_await node_->post(body, limit);
        if (contractRead) {
            ++*contractReads_;
        }
        co_return response;
    }
    void close() override { node_->close(); }

private:
    std::shared_ptr<chain::Transport> node_;
    std::shared_ptr<int> contractReads_;
};

game::ChainClientFactory devnetChain(std::shared_ptr<int> contractReads) {
    return [contractReads](const QString& url) {
        chain::HttpTransportOptions options;
        options.extraCaFile = build_settings::extraCaFile();
        auto node = std::make_shared<chain::HttpTransport>(QUrl(url), options);
        return std::make_shared<chain::ChainClient>(
            std::make_shared<CountingTransport>(node, contractReads));
    };
}

std::shared_ptr<store::MemorySecureStore> storedWallet() {
    auto store = std::make_shared<store::MemorySecureStore>();
    store->values()[QStringLiteral("mnemonic")] = kMnemonic;
    store->values()[QStringLiteral("privateKey")] = kPrivateKey;
    store->values()[QStringLiteral("publicAddress")] = kAddress;
    store->values()[QStringLiteral("noMostrarMensajeBienvenida")] = QStringLiteral("true");
    return store;
}

// The player reaches the nest screen from the home screen, which has drawn the run's first texts
// (and so loaded its fonts) by then.
void showHome(bench::StallMeter& meter) {
    app::HomeScreen home([] { return nullptr; }, nullptr);
    home.resize(450, 750);
    home.show();
    meter.runFor(200ms);
}

// The nest screen with a stored wallet, until its three prices are on screen; the endpoint
// check follows when asked for.
double openNest(bench::StallMeter& meter, double* endpointCheckMs = nullptr) {
    auto contractReads = std::make_shared<int>(0);
    nido::NidoDependencies dependencies = nido::NidoDependencies::forApp();
    dependencies.secureStore = storedWallet();
    dependencies.preferences = std::make_shared<store::MemoryPreferences>();
    dependencies.chainFactory = devnetChain(contractReads);

    meter.restart();
    auto screen = std::make_unique<nido::NidoScreen>(dependencies, nullptr);
    screen->resize(450, 750);
    screen->show();
    meter.runUntil([&] { return *contractReads >= 3; }, 15s);
    meter.runFor(200ms);
    const double longest = meter.longestMs();
    if (endpointCheckMs) {
        meter.restart();
        screen->findChild<QPushButton*>(QStringLiteral("probarRpcsButton"))->click();
        meter.runUntil([&] { return !screen->state().probandoRpcs(); }, 30s);
        meter.runFor(200ms);
        *endpointCheckMs = meter.longestMs();
    }
    return longest;
}

// The basket grid of nest 1 until the balance and every basket's players are read.
double openBaskets(bench::StallMeter& meter) {
    auto contractReads = std::make_shared<int>(0);
    canastas::CanastasDependencies dependencies = canastas::CanastasDependencies::forApp();
    dependencies.secureStore = storedWallet();
    dependencies.preferences = std::make_shared<store::MemoryPreferences>();
    dependencies.chainFactory = devnetChain(contractReads);
    canastas::CanastasArgs args;
    args.rpcUrl = build_settings::builtInRpcEndpoints().first();
    args.contractAddress = build_settings::contractAddress();
    args.abiJson = app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
    args.publicAddress = kAddress;
    args.nidoId = 1;
    args.userId = QStringLiteral("0123456789abmitvfg1s");
    args.userIdSignature = QStringLiteral("0x") + QString(128, u'1') + QStringLiteral("1b");
    args.paymentHash = QStringLiteral("0x") + QString(64, u'2');
    args.chainId = 56;

    meter.restart();
    auto screen = std::make_unique<canastas::CanastasScreen>(args, dependencies, nullptr);
    screen->resize(450, 750);
    screen->show();
    meter.runUntil([&] { return screen->state().balanceBnb() && *contractReads >= 10; }, 15s);
    meter.runFor(200ms);
    return meter.longestMs();
}

// A whole draw: two participant polls, both phases, the winner and the exit countdown.
double runIncubator(bench::StallMeter& meter) {
    using namespace incubadora::testing;
    IncubadoraScreenFixture f;
    f.h.dependencies.assetsDirectory =
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../../bin/data"));
    f.h.dependencies.timings.tick = 20ms;
    f.h.dependencies.timings.pollPeriod = 300ms;
    f.h.node->participantes = {5, 10};
    FakeDrawNode& node = *f.h.node;
    node.onRequest = [&node](const QJsonObject& request) {
        if (request.value(QLatin1String("method")) == QLatin1String("eth_call") &&
            node.participantReads == 1) {
            node.logs = {node.ganadorLog(3, 8, kOtherPlayer, 17, 60)};
        }
    };
    f.preferences->setBool(QStringLiteral("noMostrarMensajeBienvenida"), true);

    meter.restart();
    const QPointer<incubadora::Incubadora> screen = &f.open();
    meter.runUntil([&] { return screen.isNull(); }, 30s);
    return meter.longestMs();
}

// The history of kHistoryRows rows read before, with nothing new on the chain.
double openHistory(bench::StallMeter& meter) {
    using historial::HistorialRow;
    const QString contract = build_settings::contractAddress();
    auto preferences = std::make_shared<store::MemoryPreferences>();
    QList<HistorialRow> rows;
    for (int i = 0; i < kHistoryRows; ++i) {
        rows.append(HistorialRow{HistorialRow::Kind::Pago, 1 + i % 3, 0,
                                 chain::Wei("10000000000000000"), 0, quint64(1000 + i),
                                 quint64(1765800000 + i),
                                 QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('0')), 0});
    }
    historial::HistorialCache(preferences, kAddress, contract, 0)
        .write(historial::HistorialSnapshot{100000, rows});
    auto node = std::make_shared<chain::testing::ScriptedTransport>([](const QJsonObject& request) {
        return chain::testing::resultReply(request, QStringLiteral("0x186a0"));
    });
    historial::HistorialDependencies dependencies;
    dependencies.secureStore = std::make_shared<store::MemorySecureStore>();
    dependencies.preferences = preferences;
    dependencies.chainFactory = [node](const QString&) {
        return std::make_shared<chain::ChainClient>(node);
    };
    dependencies.clockMs = [] {
        return qint64(0);
    };
    dependencies.explorer = game::ExplorerUrls(QStringLiteral("https://bscscan.com"));
    const historial::HistorialArgs args{
        QStringLiteral("https://node.example/"), contract,
        app::readAppAsset(QStringLiteral("assets/contract_abi.json")), kAddress};

    meter.restart();
    auto screen = std::make_unique<historial::HistorialScreen>(args, dependencies, nullptr);
    screen->resize(450, 750);
    screen->show();
    meter.runUntil(
        [&] {
            const historial::HistorialLoadStatus* load = screen->state().load();
            return load && load->ended() &&
                   screen->findChildren<historial::HistorialRowView*>().size() == kHistoryRows;
        },
        15s);
    meter.runFor(200ms);
    return meter.longestMs();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ui::theme::apply(application);
    const int laterOpenings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    bench::StallMeter meter;
    meter.runFor(50ms);

    showHome(meter);
    report("nest-first-opening", openNest(meter));
    double later = 0;
    double endpointCheck = 0;
    for (int i = 0; i < laterOpenings; ++i) {
        later = std::max(later, openNest(meter, i == 0 ? &endpointCheck : nullptr));
    }
    report("nest-later-openings", later);
    report("basket-grid", openBaskets(meter));
    report("incubator", runIncubator(meter));
    report("history", openHistory(meter));
    report("endpoint-check", endpointCheck);
    return 0;
}
