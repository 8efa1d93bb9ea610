#pragma once

#include "platform/store/secret_backend.h"

namespace cascalux::store {

// The platform's secret store through QtKeychain: the Secret Service (gnome-keyring) on Linux,
// the credential store on Windows. An entry is QtKeychain's key under the given service.
//
// With the empty service, the entry's name is all there is on every QtKeychain version: the
// Windows target name is the key (before 0.17 the service was ignored; from 0.17 on it is
// "key@service", or the key alone when the service is empty), and on Linux the item's
// attributes are user=<name>, server="".
class KeychainSecretBackend : public SecretBackend {
public:
    explicit KeychainSecretBackend(QString service);

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<> write(QString name, QString text) override;
    QCoro::Task<> remove(QString name) override;

private:
    QString service_;
};

} // namespace cascalux::store
