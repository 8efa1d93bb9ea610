// Opens the nest screen on the devnet (scripts/devnet up) a few times and prints, per opening,
// the longest gap between ticks of a 1 ms timer while the screen loads its wallet, endpoints,
// balance and prices (a gap over 16 ms is a dropped frame), and the time from opening until
// the contract's prices are on screen. The building of the screen (first render included) is
// printed on its own.
//
//   nido_screen_open_bench [openings]
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/screens/nido/remote_nido_chain.h"
#include "app/ui/theme.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace cascalux;
using namespace cascalux::nido;

namespace {

// Forwards to the real chain and notes when the last nest price has arrived.
class TimedNidoChain : public NidoChain {
public:
    TimedNidoChain(std::shared_ptr<NidoChain> chain, bool& pricesRead)
        : chain_(std::move(chain))
        , pricesRead_(pricesRead) {}

    QCoro::Task<Wei> getBalance(QString address) override {
        co_return co_await chain_->getBalance(address);
    }
    QCoro::Task<Wei> precioNido(QString abiJson, int nido) override {
        const Wei price = co_await chain_->precioNido(abiJson, nido);
        pricesRead_ = pricesRead_ || nido == 3;
        co_return price;
    }
    void close() override { chain_->close(); }

private:
    std::shared_ptr<NidoChain> chain_;
    bool& pricesRead_;
};

struct Opening {
    double longestStallMs = 0;
    double pricesShownMs = -1;
    double constructionMs = 0;
};

Opening openOnce() {
    bool pricesRead = false;
    NidoDependencies dependencies = NidoDependencies::forApp();
    auto store = std::make_shared<store::MemorySecureStore>();
    // A stored wallet, so that the opening reads a balance too.
    store->values()[QStringLiteral("mnemonic")] =
        QStringLiteral("test test test test test test test test test test test junk");
    store->values()[QStringLiteral("publicAddress")] =
        QStringLiteral("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");
    dependencies.secureStore = store;
    dependencies.preferences = std::make_shared<store::MemoryPreferences>();
    const auto realFactory = dependencies.chainFactory;
    dependencies.chainFactory = [realFactory, &pricesRead](const QString& url) {
        return std::make_shared<TimedNidoChain>(realFactory(url), pricesRead);
    };

    Opening opening;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        opening.longestStallMs = std::max(opening.longestStallMs, (now - lastTick) / 1e6);
        lastTick = now;
    });

    clock.start();
    ticker.start();
    NidoScreen screen(dependencies, nullptr);
    screen.resize(450, 750);
    screen.show();
    const qint64 openedAt = clock.nsecsElapsed();
    lastTick = openedAt;
    opening.longestStallMs = 0;
    while (clock.elapsed() < 15000 && opening.pricesShownMs < 0) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        const double since = (clock.nsecsElapsed() - openedAt) / 1e6;
        if (pricesRead && opening.pricesShownMs < 0) {
            QApplication::processEvents(); // the render that follows the last price
            opening.pricesShownMs = since;
        }
    }
    opening.constructionMs = openedAt / 1e6;
    return opening;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ui::theme::apply(application);
    const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    double worstStall = 0;
    for (int i = 0; i < openings; ++i) {
        const Opening o = openOnce();
        std::printf("opening %d: building the screen %.1f ms, then longest event-loop stall "
                    "%.1f ms, prices shown after %.1f ms\n",
                    i + 1, o.constructionMs, o.longestStallMs, o.pricesShownMs);
        worstStall = std::max({worstStall, o.longestStallMs, o.constructionMs});
    }
    std::printf("nido-screen-open: worst stall %.1f ms (target under 16 ms)\n", worstStall);
    return 0;
}
