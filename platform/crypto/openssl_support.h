#pragma once

#include <QByteArrayView>
#include <string>

namespace cascalux::crypto {

// Helpers for calling OpenSSL's C functions.

// The view's bytes as OpenSSL takes them; never null, also for an empty view.
const unsigned char* opensslBytes(QByteArrayView bytes);

// The size as the int that many OpenSSL functions take. Throws CryptoError naming the
// operation when it does not fit.
int opensslSize(QByteArrayView bytes, const std::string& operation);

// Throws CryptoError naming the operation and the reason at the head of OpenSSL's error queue,
// and empties the queue so that a later failure does not report this one.
[[noreturn]] void throwOpenSslError(const std::string& operation);

} // namespace cascalux::crypto
