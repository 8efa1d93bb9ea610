// Shows the incubator in its first phase, with its 300 x 300 animation playing, for a whole phase
// (60 s unless given) in an app-sized window, and prints the processor time the process used as
// a share of one core:
//
//   incubadora_phase_cpu_bench [seconds]
//   incubadora-phase-cpu: 3.2 % of one core, target <= 10 %, ratio 0.32x
//
// Run it on a real window system (bench/on-xvfb), not only offscreen: drawing to the X server is
// part of the cost. The animations delivered beside the app lie in the build folder's bin/data.
#include "app/assets/app_assets.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/screens/incubadora/incubadora_state.h"
#include "app/ui/lottie_view.h"
#include "app/ui/theme.h"
#include "fake_draw_node.h"
#include "platform/store/memory_preferences.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

using namespace cascalux;
using namespace cascalux::incubadora;

namespace {

constexpr double kTargetPercent = 10.0;

// The phase's second lasts a little longer than a second, so that the whole measurement falls
// inside the first phase.
std::chrono::milliseconds tickCovering(int seconds) {
    return std::chrono::milliseconds((seconds + 2) * 1000 / kSegundosFase + 1);
}

IncubadoraDependencies benchDependencies(int seconds) {
    auto node = std::make_shared<testing::FakeDrawNode>();
    node->participantes = {10}; // full at the first read: the first phase begins at once
    IncubadoraDependencies dependencies;
    dependencies.chainFactory = [node](const QString& /*url*/) {
        return std::make_shared<chain::ChainClient>(node);
    };
    auto preferences = std::make_shared<store::MemoryPreferences>();
    preferences->setBool(QStringLiteral("noMostrarMensajeBienvenida"), true);
    dependencies.preferences = preferences;
    dependencies.timings.tick = std::max(tickCovering(seconds), dependencies.timings.tick);
    dependencies.nidoScreen = [] {
        return new QWidget;
    };
    dependencies.assetsDirectory =
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../../bin/data"));
    return dependencies;
}

IncubadoraArgs benchArgs() {
    IncubadoraArgs args;
    args.rpcUrl = QStringLiteral("https://node.example");
    args.contractAddress = testing::kContractAddress;
    args.abiJson = app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
    args.nidoId = 1;
    args.canastaId = 1;
    args.numeroJugador = 7;
    args.bloqueEntrada = 50;
    args.playerAddress = QStringLiteral("0x00000000000000000000000000000000000000a1");
    return args;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::theme::apply(application);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : kSegundosFase;

    QWidget window;
    window.resize(450, 750);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new Incubadora(benchArgs(), benchDependencies(seconds), &window);
    layout->addWidget(screen);
    window.show();

    QElapsedTimer waited;
    waited.start();
    while (!screen->state().faseEnviandoHuevos() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const auto* animation = screen->findChild<ui::LottieView*>();
    if (!animation || !animation->isPlaying()) {
        std::fprintf(stderr, "the first phase's animation is not playing\n");
        return 1;
    }

    const std::clock_t processorStart = std::clock();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    QApplication::exec();
    const double processorSeconds =
        static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    const double percent = 100.0 * processorSeconds / (static_cast<double>(wall.elapsed()) / 1000);
    std::printf("incubadora-phase-cpu: %.1f %% of one core, target <= %.0f %%, ratio %.2fx\n",
                percent, kTargetPercent, percent / kTargetPercent);
    return 0;
}
