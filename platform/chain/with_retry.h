#pragma once

#include "platform/chain/chain_error.h"
#include "platform/chain/sleep.h"

#include <QCoroTask>
#include <chrono>
#include <exception>
#include <type_traits>

namespace cascalux::chain {

namespace detail {

inline void checkAttempts(int attempts) {
    if (attempts < 1) {
        throw ChainError::invalidArgument(QStringLiteral("an operation runs at least once"));
    }
}

} // namespace detail

// Runs an asynchronous operation (a callable giving a QCoro::Task) and returns its result; when
// it fails, pauses and runs it again, `attempts` runs at most. The pause grows with each
// failure: pause × 1 after the first, pause × 2 after the second, and so on. The last failure
// reaches the caller, and so does a Closed error at once: a closed client stays closed.
//
// The operation is kept (copied) until the end; what it captures is the caller's to keep alive
// or to guard. Throws ChainError (InvalidArgument) when attempts is below 1.
template <typename Operation>
std::invoke_result_t<Operation&> withRetry(int attempts, std::chrono::milliseconds pause,
                                           Sleep sleep, Operation operation) {
    detail::checkAttempts(attempts);
    for (int failures = 1;; ++failures) {
        std::exception_ptr failure;
        try {
            co_return co_await operation();
        } catch (const ChainError& error) {
            if (error.kind() == ChainError::Kind::Closed) {
                throw;
            }
            failure = std::current_exception();
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        if (failures >= attempts) {
            std::rethrow_exception(failure);
        }
        co_await sleep(pause * failures);
    }
}

} // namespace cascalux::chain
