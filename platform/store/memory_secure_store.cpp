/*
 * Keeps texts in a plain map and plays failures that were set up beforehand. Each operation
 * finishes without suspending, so its effect is there as soon as the call returns. A scripted
 * failure reaches the caller at co_await, as the coroutine keeps the exception until then.
 */
#include "platform/store/memory_secure_store.h"

#include "platform/store/store_error.h"

namespace cascalux::store {

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    if (failingReads_.contains(key)) {
        throw StoreError("secure store read of '" + key.toStdString() + "' failed: scripted");
    }
    const auto found = values_.constFind(key);
    if (found == values_.constEnd()) {
        co_return std::nullopt;
    }
    co_return *found;
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    if (failingWrites_.contains(key)) {
        throw StoreError("secure store write of '" + key.toStdString() + "' failed: scripted");
    }
    // A scripted failure has left by now, so a failed write changes neither the value nor the log.
    values_.insert(key, value);
    operations_.append(QStringLiteral("write ") + key);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    values_.remove(key);
    // Logged for an absent key too.
    operations_.append(QStringLiteral("remove ") + key);
    co_return;
}

void MemorySecureStore::failReadOf(const QString& key) {
    failingReads_.insert(key);
}

void MemorySecureStore::allowWriteOf(const QString& key) {
    failingWrites_.remove(key);
}

void MemorySecureStore::failWriteOf(const QString& key) {
    failingWrites_.insert(key);
}

} // namespace cascalux::store
