#pragma once

#include "platform/store/secure_store.h"

namespace cascalux::store {

// The platform's secure store through QtKeychain: the Secret Service (gnome-keyring) on
// Linux, the credential store on Windows. All entries live under one service name.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Cascalux"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString service_;
};

} // namespace cascalux::store
