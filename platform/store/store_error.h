#pragma once

#include <stdexcept>
#include <string>

namespace cascalux::store {

// Failure of a store operation. Its text names the operation, the key and the backend's
// reason, never the value.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what)
        : std::runtime_error(what) {}
};

} // namespace cascalux::store
