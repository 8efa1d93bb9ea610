#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace cascalux::store {

// The platform's secret store as it is: texts in entries found by their name alone, each
// entry limited in size by the platform (the Windows credential store takes 2560 bytes).
// Every operation throws StoreError when the platform fails.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;

    // The text of the entry, or nullopt when there is no such entry.
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    // Stores the text in the entry, replacing any previous one.
    virtual QCoro::Task<> write(QString name, QString text) = 0;
    // Removes the entry; removing an absent entry is not a failure.
    virtual QCoro::Task<> remove(QString name) = 0;
};

} // namespace cascalux::store
