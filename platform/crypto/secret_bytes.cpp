/*
 * Owns secret bytes in a vector and routes every release through wipe(), from the destructor as
 * well as from both assignments.
 */
#include "platform/crypto/secret_bytes.h"

#include <openssl/crypto.h>

namespace cascalux::crypto {

SecretBytes::SecretBytes(qsizetype size)
    : bytes_(static_cast<size_t>(size)) {
}

SecretBytes::SecretBytes(QByteArrayView bytes)
    : bytes_(bytes.begin(), bytes.end()) {
}

SecretBytes SecretBytes::taking(QByteArray&& bytes) {
    SecretBytes secret{QByteArrayView(bytes)};
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
    return secret;
}

SecretBytes::SecretBytes(const SecretBytes& other)
    : bytes_(other.bytes_) {
}

SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
    // Without this test, self-assignment would wipe the source before copying it.
    if (this != &other) {
        wipe();
        bytes_ = other.bytes_;
    }
    return *this;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : bytes_(std::move(other.bytes_)) {
    other.bytes_.clear();
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        // The old bytes go first, because the vector's move assignment may free their buffer
        // without clearing it.
        wipe();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    wipe();
}

SecretBytes SecretBytes::sliced(qsizetype position, qsizetype length) const {
    return SecretBytes(view().sliced(position, length));
}

void SecretBytes::wipe() {
    // Cleansing comes before clear(), which sets the size to 0 and would leave nothing to cleanse.
    OPENSSL_cleanse(bytes_.data(), bytes_.size());
    bytes_.clear();
}

} // namespace cascalux::crypto
