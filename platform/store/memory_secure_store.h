#pragma once

#include "platform/store/secure_store.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace cascalux::store {

// A secure store in memory, for tests: it can be told to fail reads or writes of given keys
// and records the order of the writes and removals it carried out.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // From now on, reading / writing this key throws StoreError.
    void failReadOf(const QString& key);
    void failWriteOf(const QString& key);
    // Writes of the key work again.
    void allowWriteOf(const QString& key);

    // Direct access for arranging and checking, without going through the tasks.
    QMap<QString, QString>& values() { return values_; }
    // Keys in the order they were written ("write key") or removed ("remove key").
    const QStringList& operations() const { return operations_; }

private:
    QMap<QString, QString> values_;
    QSet<QString> failingReads_;
    QSet<QString> failingWrites_;
    QStringList operations_;
};

} // namespace cascalux::store
