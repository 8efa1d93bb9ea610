/*
 * Forwards the secure-store calls and reports to the kill switch on both sides of a write, so a
 * kill can fall before the value is stored or just after; reads and removals pass no step.
 */
#include "killing_secure_store.h"

namespace cascalux::nido::testing {

KillingSecureStore::KillingSecureStore(std::shared_ptr<store::SecureStore> store,
                                       std::shared_ptr<KillSwitch> killSwitch)
    : store_(std::move(store))
    , killSwitch_(std::move(killSwitch)) {
}

QCoro::Task<std::optional<QString>> KillingSecureStore::read(QString key) {
    return store_->read(std::move(key));
}

QCoro::Task<> KillingSecureStore::write(QString key, QString value) {
    // Copies: the write runs to its end even when its caller lets the store go.
    const std::shared_ptr<store::SecureStore> store = store_;
    const std::shared_ptr<KillSwitch> killSwitch = killSwitch_;
    killSwitch->pass(QStringLiteral("store.before.") + key);
    // The key is copied because the next step still names it; a write that throws does not reach
    // that step.
    co_await store->write(key, std::move(value));
    killSwitch->pass(QStringLiteral("store.after.") + key);
}

QCoro::Task<> KillingSecureStore::remove(QString key) {
    return store_->remove(std::move(key));
}

} // namespace cascalux::nido::testing
