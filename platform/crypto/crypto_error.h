#pragma once

#include <stdexcept>
#include <string>

namespace cascalux::crypto {

// Failure of a cryptographic operation. Its text names the operation and the reason, never
// the key material involved.
class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const std::string& what)
        : std::runtime_error(what) {}
};

} // namespace cascalux::crypto
