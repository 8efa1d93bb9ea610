// Hexadecimal text to bytes, as stored keys and typed hashes are read: the input is the text.
// It gives the bytes of its digits or throws CryptoError, and the bytes written as hex read back
// to themselves.

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

#include <cstdint>

using namespace cascalux::crypto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = cascalux::fuzz::textOf(data, size);
    QByteArray bytes;
    try {
        bytes = hexToBytes(text);
    } catch (const CryptoError&) {
        return 0;
    }
    const qsizetype digits = QString(text).remove(QStringLiteral("0x")).size();
    FUZZ_CHECK(bytes.size() == (digits + 1) / 2);
    const QString written = toHex(bytes);
    FUZZ_CHECK(written == QStringLiteral("0x") + QString::fromLatin1(bytes.toHex()));
    FUZZ_CHECK(hexToBytes(written) == bytes);
    // Digits read the same in either case.
    FUZZ_CHECK(hexToBytes(text.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"))) ==
               bytes);
    return 0;
}
