/*
 * Fills buffers from the operating system's generator, with one fillFromSystem() per platform
 * behind a common contract: it fills the whole buffer or throws. secureRandomBytes() relies on
 * that to return exactly the count asked for.
 */
#include "platform/crypto/secure_random.h"

#include "platform/crypto/crypto_error.h"

#include <QUuid>
#include <algorithm>
#include <limits>
#include <string>

#if defined(_WIN32)
#include <array>
#include <cstdio>
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#elif defined(__linux__)
#include <cerrno>
#include <sys/random.h>
#include <system_error>
#else
#error "No operating system random generator is known for this platform"
#endif

namespace cascalux::crypto {

namespace {

#if defined(_WIN32)

// The system call takes a 32-bit length, so larger requests go in chunks: 5368709120 bytes become
// one call for 4294967295 and one for 1073741825.
void fillFromSystem(char* buffer, qsizetype count) {
    while (count > 0) {
        // Parenthesised: windows.h may define a max macro.
        const ULONG chunk =
            static_cast<ULONG>(std::min<qsizetype>(count, (std::numeric_limits<ULONG>::max)()));
        const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(buffer), chunk,
                                                BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) {
            std::array<char, 16> code{};
            std::snprintf(code.data(), code.size(), "0x%08lX", static_cast<unsigned long>(status));
            throw CryptoError(std::string("secure random: BCryptGenRandom failed with status ") +
                              code.data());
        }
        buffer += chunk;
        count -= chunk;
    }
}

#else

// getrandom may return fewer bytes than asked (large requests, signals) and may be interrupted
// before it returns any.
void fillFromSystem(char* buffer, qsizetype count) {
    while (count > 0) {
        const ssize_t received = getrandom(buffer, static_cast<size_t>(count), 0);
        // errno means something only after a negative result. An interrupted call has written
        // nothing, so the same request is repeated.
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0) {
            throw CryptoError("secure random: getrandom failed: " +
                              std::generic_category().message(errno));
        }
        // Without this, a zero result would leave count unchanged and the loop would never end.
        if (received == 0) {
            throw CryptoError("secure random: getrandom returned no bytes");
        }
        // A short result moves the window on: 256 bytes received of 300 leave 44 for the next
        // round.
        buffer += received;
        count -= received;
    }
}

#endif

} // namespace

QByteArray secureRandomBytes(qsizetype count) {
    if (count < 0) {
        throw CryptoError("secureRandomBytes: negative count");
    }
    // Leaving the array uninitialised is fine because it is returned only after being filled
    // completely. A count of 0 skips the loop and gives an empty array.
    QByteArray bytes(count, Qt::Uninitialized);
    fillFromSystem(bytes.data(), count);
    return bytes;
}

QString randomUuidV4() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace cascalux::crypto
