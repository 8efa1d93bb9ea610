// Opens the nest screen on the devnet (scripts/devnet up) a few times and prints, per opening,
// the longest gap between ticks of a 1 ms timer while the screen loads its wallet, endpoints,
// balance and prices (a gap over 16 ms is a dropped frame), and the time from opening until
// the contract's prices are on screen. The building of the screen (first render included) is
// printed on its own.
//
//   nido_screen_open_bench [openings]
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/theme.h"
#include "cascalux/build_settings.h"
#include "platform/chain/http_transport.h"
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

// Carries requests to the real node and notes when the third contract read (the last nest
// price) has been answered.
class TimedTransport : public chain::Transport {
public:
    TimedTransport(std::shared_ptr<chain::Transport> node, bool& pricesRead)
        : node_(std::move(node))
        , pricesRead_(pricesRead) {}

    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override {
        const bool contractRead = body.contains("\"eth_call\"");
        chain::HttpResponse response = co_await node_->post(body, limit);
        if (contractRead && ++contractReads_ == 3) {
            pricesRead_ = true;
        }
        co_return response;
    }
    void close() override { node_->close(); }

private:
    std::shared_ptr<chain::Transport> node_;
    bool& pricesRead_;
    int contractReads_ = 0;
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
    dependencies.chainFactory = [&pricesRead](const QString& url) {
        chain::HttpTransportOptions options;
        options.extraCaFile = build_settings::extraCaFile();
        auto node = std::make_shared<chain::HttpTransport>(QUrl(url), options);
        return std::make_shared<chain::ChainClient>(
            std::make_shared<TimedTransport>(node, pricesRead));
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
