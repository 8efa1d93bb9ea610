#pragma once

#include "kill_switch.h"
#include "platform/store/secure_store.h"

#include <memory>

namespace cascalux::nido::testing {

// A secure store that passes each write through to the real one between the steps
// "store.before.<key>" and "store.after.<key>" of its kill switch.
class KillingSecureStore : public store::SecureStore {
public:
    KillingSecureStore(std::shared_ptr<store::SecureStore> store,
                       std::shared_ptr<KillSwitch> killSwitch);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    std::shared_ptr<store::SecureStore> store_;
    std::shared_ptr<KillSwitch> killSwitch_;
};

} // namespace cascalux::nido::testing
