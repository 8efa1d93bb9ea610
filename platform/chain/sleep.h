#pragma once

#include <QCoroTask>
#include <chrono>
#include <functional>

namespace cascalux::chain {

// A pause that lets the event loop run. Helpers that wait between requests take one, so that
// tests can replace it.
using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

// The real pause: a Qt timer (QCoro::sleepFor).
QCoro::Task<> realSleep(std::chrono::milliseconds duration);

} // namespace cascalux::chain
