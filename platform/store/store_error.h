#pragma once

#include <QString>
#include <stdexcept>
#include <string>

namespace cascalux::store {

// Failure of a store operation. Its text names the operation, the key and the backend's
// reason, never the value.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what)
        : std::runtime_error(what) {}

    // "secure store <operation> of '<name>' failed: <reason>"
    static StoreError of(const char* operation, const QString& name, const QString& reason) {
        return StoreError(std::string("secure store ") + operation + " of '" + name.toStdString() +
                          "' failed: " + reason.toStdString());
    }
};

} // namespace cascalux::store
