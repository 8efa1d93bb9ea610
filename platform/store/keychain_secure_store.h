#pragma once

#include "platform/store/secure_store.h"

#include <memory>

namespace cascalux::store {

// The platform's secure store through QtKeychain: the Secret Service (gnome-keyring) on Linux,
// the credential store on Windows. Each key's entry is named "<space>/<key>" on every platform
// and QtKeychain version, and values of any size are kept (see ChunkedSecureStore). On Linux,
// values that earlier versions kept under the bare key in the QtKeychain service <space> are
// moved over when first read.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString space = QStringLiteral("Cascalux"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    std::shared_ptr<SecureStore> store_;
};

} // namespace cascalux::store
