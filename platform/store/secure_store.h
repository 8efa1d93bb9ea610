#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace cascalux::store {

// A per-user key-value store of texts, encrypted at rest, surviving restarts.
// Every operation throws StoreError when the backend fails.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The text stored under the key, or nullopt when the key is absent.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores the text under the key, replacing any previous one.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removes the key; removing an absent key is not a failure.
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace cascalux::store
