#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

namespace cascalux::store::testing {

// Runs a task to its end in a nested event loop and returns its result or throws its failure
// (QCoro::waitFor alone would wait forever for a task that throws).
template <typename T> T runTask(QCoro::Task<T> task) {
    std::exception_ptr failure;
    std::optional<T> result;
    auto await = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(await());
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

inline void runTask(QCoro::Task<> task) {
    std::exception_ptr failure;
    auto await = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(await());
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace cascalux::store::testing
