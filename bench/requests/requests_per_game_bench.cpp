// Plays a whole game on the devnet (scripts/devnet up) through the real screens and counts the
// JSON-RPC calls they send, per method, against the count that the screens' own schedules imply
// for the same game: a periodic read once per period while its screen is shown, a poll once per
// interval while its wait lasts, every other call once per step of its flow. The waits are the
// app's own divided by 20, so a game lasts well under a minute.
//
//   requests_per_game_bench
//
// Prints the marks of the game, one line per method and a total:
//   requests-<method>: <ours>, schedule <expected>, ratio <ours/expected>
//   requests-per-game: <ours>, schedule <expected>, ratio <ours/expected>
#include "app/ui/theme.h"
#include "request_schedule.h"
#include "whole_game.h"

#include <QApplication>
#include <cstdio>

using namespace cascalux;
using namespace cascalux::bench;

namespace {

constexpr int kDivisor = 20;
// A nest and basket that the devnet tests leave alone.
constexpr int kNido = 3;
constexpr int kCanasta = 3;

double ratio(int ours, int expected) {
    return expected > 0 ? double(ours) / expected : (ours > 0 ? 99.0 : 1.0);
}

void printLine(const QString& name, int ours, int expected) {
    std::printf("requests-%s: %d, schedule %d, ratio %.2f\n", qPrintable(name), ours, expected,
                ratio(ours, expected));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ui::theme::apply(application);
    const GameTimings timings(kDivisor);
    const auto log = std::make_shared<RequestLog>();
    const std::optional<GameMarks> marks = playWholeGame(kNido, kCanasta, timings, log);
    if (!marks) {
        return 1;
    }
    const auto since = [&marks](qint64 at) {
        return at - marks->nestShown;
    };
    std::printf("game, from the nest screen on: basket screen at %lld ms, incubator at %lld ms, "
                "basket full at %lld ms, winner at %lld ms, new nest screen at %lld ms, end at "
                "%lld ms\n",
                since(marks->basketShown), since(marks->incubatorShown), since(marks->drawStarted),
                since(marks->winnerKnown), since(marks->newNestShown), since(marks->end));
    const QMap<QString, int> expected = scheduledCalls(*marks, timings, *log);
    QStringList methods = log->methods();
    for (const QString& method : expected.keys()) {
        if (!methods.contains(method)) {
            methods.append(method);
        }
    }
    int ours = 0;
    int scheduled = 0;
    for (const QString& method : methods) {
        const int count = log->count(method);
        printLine(method, count, expected.value(method));
        ours += count;
        scheduled += expected.value(method);
    }
    printLine(QStringLiteral("per-game"), ours, scheduled);
    return 0;
}
