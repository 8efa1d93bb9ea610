#pragma once

#include "platform/chain/chain_error.h"

#include <QCoroTask>
#include <exception>
#include <optional>

namespace cascalux::chain::testing {

// Runs a task to its end in a nested event loop and returns its result or throws its failure.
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

// The ChainError a task fails with; nothing when it succeeds.
template <typename T> std::optional<ChainError> failureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const ChainError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace cascalux::chain::testing
