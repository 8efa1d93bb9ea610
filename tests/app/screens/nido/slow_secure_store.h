#pragma once

#include "platform/store/memory_secure_store.h"

#include <QCoro/QCoroTimer>

namespace cascalux::nido::testing {

// An in-memory secure store whose every operation first waits, as the real one does.
class SlowSecureStore : public store::MemorySecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        co_await QCoro::sleepFor(delay);
        co_return co_await MemorySecureStore::read(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        co_await QCoro::sleepFor(delay);
        co_await MemorySecureStore::write(key, value);
    }
    QCoro::Task<> remove(QString key) override {
        co_await QCoro::sleepFor(delay);
        co_await MemorySecureStore::remove(key);
    }

    std::chrono::milliseconds delay{1};
};

} // namespace cascalux::nido::testing
