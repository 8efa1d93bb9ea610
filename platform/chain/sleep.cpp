/*
 * Suspends the awaiting coroutine on a timer without blocking its thread.
 */
#include "platform/chain/sleep.h"

#include <QCoroTimer>

namespace cascalux::chain {

QCoro::Task<> realSleep(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}

} // namespace cascalux::chain
