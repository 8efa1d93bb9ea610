/*
 * Counts the steps of one path with a single cursor; a step other than the awaited one is ignored
 * and does not set the count back.
 */
#include "kill_switch.h"

#include <csignal>
#include <cstdio>

namespace cascalux::nido::testing {

KillSwitch::KillSwitch(const QString& path)
    : path_(path)
    , steps_(path.split(QLatin1Char('>'))) {
}

void KillSwitch::pass(const QString& step) {
    if (passed_ == steps_.size() || step != steps_.at(passed_)) {
        return;
    }
    ++passed_;
    if (passed_ == steps_.size()) {
        std::printf("KILLED %s\n", qPrintable(path_));
        // SIGKILL discards what stdio still buffers, so the line must be flushed first.
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
}

} // namespace cascalux::nido::testing
