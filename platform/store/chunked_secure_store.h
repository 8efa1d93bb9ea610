#pragma once

#include "platform/store/secret_backend.h"
#include "platform/store/secure_store.h"

#include <memory>

namespace cascalux::store {

// The secure store over a platform's secret store: each key's entry is named "<space>/<key>"
// on every platform, and a value too large for one entry is split into parts.
//
// The entry "<space>/<key>" holds "=" followed by the value itself or, for a value over
// partBytes, "*" followed by the manifest "<generation>:<part count>:<SHA-256 of the value's
// UTF-8, hex>"; the parts are the entries "<space>/<key>#<generation>.<index>". A write puts its
// parts under the generation after the current one, then the manifest, and only then removes
// the previous parts, so a failure on the way leaves the previous value readable. Keys are
// non-empty and contain no '#'.
//
// An operation holds the backend until it ends, also when the store goes first.
class ChunkedSecureStore : public SecureStore {
public:
    // The most text one entry holds, in bytes of UTF-8 and of UTF-16 alike: the Windows
    // credential store refuses more than 2560.
    static constexpr int partBytes = 2048;

    ChunkedSecureStore(std::shared_ptr<SecretBackend> backend, QString space);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    std::shared_ptr<SecretBackend> backend_;
    QString space_;
};

} // namespace cascalux::store
