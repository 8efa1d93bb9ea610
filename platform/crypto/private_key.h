#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>

namespace cascalux::crypto {

// A secp256k1 private key: 32 bytes, big-endian, in the range 1 .. n-1. The bytes are wiped
// when the object dies; copies made with bytes() or hex() are the caller's to look after.
class PrivateKey {
public:
    // "0x" optional, then exactly 64 hexadecimal digits. Throws CryptoError otherwise.
    static PrivateKey fromHex(QStringView hex);
    // Exactly 32 bytes. Throws CryptoError otherwise.
    static PrivateKey fromBytes(QByteArrayView bytes32);

    PrivateKey(const PrivateKey& other) = default;
    PrivateKey& operator=(const PrivateKey& other) = default;
    ~PrivateKey();

    QByteArray bytes() const;
    // "0x" + 64 lower-case hexadecimal digits.
    QString hex() const;
    // 64 bytes: the uncompressed public key X || Y without its 0x04 prefix.
    QByteArray publicKey() const;
    // 33 bytes: the compressed public key (0x02 or 0x03, then X).
    QByteArray compressedPublicKey() const;
    // "0x" + 40 lower-case hexadecimal digits.
    QString address() const;

    // The 32 raw bytes, for libsecp256k1 calls; valid while this object lives.
    const unsigned char* data() const { return key_.data(); }

private:
    explicit PrivateKey(QByteArrayView bytes32);

    std::array<unsigned char, 32> key_{};
};

} // namespace cascalux::crypto
