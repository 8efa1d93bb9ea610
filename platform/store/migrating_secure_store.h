#pragma once

#include "platform/store/secret_backend.h"
#include "platform/store/secure_store.h"

#include <memory>

namespace cascalux::store {

// A secure store that takes over the values an earlier version kept elsewhere, each under its
// bare key. A key absent from the current store is looked up in the legacy one; a value found
// there is returned and moved: written to the current store, read back, and removed from the
// legacy store only when it reads back equal. A move that fails leaves the legacy value where
// it was, for the next read to move. Removing a key removes it from both.
//
// An operation holds both stores until it ends, also when this store goes first.
class MigratingSecureStore : public SecureStore {
public:
    MigratingSecureStore(std::shared_ptr<SecureStore> current,
                         std::shared_ptr<SecretBackend> legacy);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    std::shared_ptr<SecureStore> current_;
    std::shared_ptr<SecretBackend> legacy_;
};

} // namespace cascalux::store
