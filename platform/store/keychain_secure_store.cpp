#include "platform/store/keychain_secure_store.h"

#include "platform/store/chunked_secure_store.h"
#include "platform/store/keychain_secret_backend.h"
#include "platform/store/migrating_secure_store.h"

#include <QtGlobal>

namespace cascalux::store {

namespace {

std::shared_ptr<SecureStore> storeFor(const QString& space) {
    // The empty service: the entry's name is all there is, on every QtKeychain version.
    auto current = std::make_shared<ChunkedSecureStore>(
        std::make_shared<KeychainSecretBackend>(QString()), space);
#if defined(Q_OS_WIN)
    // No earlier version kept entries on Windows, where a bare key names whatever credential
    // any program stored under it: not ours to take.
    return current;
#else
    return std::make_shared<MigratingSecureStore>(current,
                                                  std::make_shared<KeychainSecretBackend>(space));
#endif
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString space)
    : store_(storeFor(space)) {
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    return store_->read(std::move(key));
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    return store_->write(std::move(key), std::move(value));
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    return store_->remove(std::move(key));
}

} // namespace cascalux::store
