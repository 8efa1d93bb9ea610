/*
 * Reads through two stores, asking the legacy one only when the current one lacks the key. A
 * legacy hit is copied over, checked and then removed; a StoreError in that copying is logged, and
 * the reader still gets the value. Errors from the lookups themselves pass to the caller. The
 * helper coroutines take the stores as shared pointers by value, so their frames keep them alive
 * across suspensions.
 */
#include "platform/store/migrating_secure_store.h"

#include "platform/store/store_error.h"

#include <QDebug>

namespace cascalux::store {

namespace {

void reportUnmoved(const QString& key, const QString& reason) {
    qWarning().noquote() << "The earlier secure store entry" << key
                         << "stays where it is:" << reason;
}

// Never throws: whatever fails, the value is still in the legacy store.
QCoro::Task<> move(std::shared_ptr<SecureStore> current, std::shared_ptr<SecretBackend> legacy,
                   QString key, QString value) {
    try {
        co_await current->write(key, value);
        // A key that reads back as absent differs from the value too, so it also ends the move
        // before the legacy entry is removed.
        if (co_await current->read(key) != value) {
            reportUnmoved(key, QStringLiteral("it reads back differently"));
            co_return;
        }
        co_await legacy->remove(key);
    } catch (const StoreError& error) {
        reportUnmoved(key, QString::fromStdString(error.what()));
    }
}

QCoro::Task<std::optional<QString>> readOrMove(std::shared_ptr<SecureStore> current,
                                               std::shared_ptr<SecretBackend> legacy, QString key) {
    // An empty text still counts as found; only an absent key leads to the legacy store.
    if (std::optional<QString> value = co_await current->read(key)) {
        co_return value;
    }
    const std::optional<QString> legacyValue = co_await legacy->read(key);
    if (legacyValue) {
        co_await move(current, legacy, key, *legacyValue);
    }
    co_return legacyValue;
}

// The legacy entry first: should the second removal fail, no older value comes back.
QCoro::Task<> removeFromBoth(std::shared_ptr<SecureStore> current,
                             std::shared_ptr<SecretBackend> legacy, QString key) {
    // If this throws, the current entry stays and the whole removal can be asked for again.
    co_await legacy->remove(key);
    co_await current->remove(key);
}

} // namespace

MigratingSecureStore::MigratingSecureStore(std::shared_ptr<SecureStore> current,
                                           std::shared_ptr<SecretBackend> legacy)
    : current_(std::move(current))
    , legacy_(std::move(legacy)) {
}

QCoro::Task<std::optional<QString>> MigratingSecureStore::read(QString key) {
    return readOrMove(current_, legacy_, std::move(key));
}

// A legacy entry under the key is left alone; reads find the current value first.
QCoro::Task<> MigratingSecureStore::write(QString key, QString value) {
    return current_->write(std::move(key), std::move(value));
}

QCoro::Task<> MigratingSecureStore::remove(QString key) {
    return removeFromBoth(current_, legacy_, std::move(key));
}

} // namespace cascalux::store
