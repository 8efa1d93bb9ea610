#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace cascalux::crypto {

// The bytes of a secret (a private key, a seed, a chain code, a recovery phrase): wiped with
// OPENSSL_cleanse when released, overwritten or taken by a move, so that no copy is left behind
// in freed memory. The size never changes after construction, so the buffer never moves.
class SecretBytes {
public:
    SecretBytes() = default;
    // size zero bytes, to be filled through data().
    explicit SecretBytes(qsizetype size);
    explicit SecretBytes(QByteArrayView bytes);
    // Takes the bytes of a plain array and wipes the array.
    static SecretBytes taking(QByteArray&& bytes);

    SecretBytes(const SecretBytes& other);
    SecretBytes& operator=(const SecretBytes& other);
    // The moved-from object is left empty: the buffer itself changes hands.
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    qsizetype size() const { return static_cast<qsizetype>(bytes_.size()); }
    bool isEmpty() const { return bytes_.empty(); }
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    QByteArrayView view() const { return QByteArrayView(bytes_.data(), size()); }
    // The length bytes from position on.
    SecretBytes sliced(qsizetype position, qsizetype length) const;
    // A plain copy, which the caller looks after (test vectors, encodings).
    QByteArray toByteArray() const { return view().toByteArray(); }

    friend bool operator==(const SecretBytes& a, const SecretBytes& b) {
        return a.bytes_ == b.bytes_;
    }

private:
    void wipe();

    std::vector<unsigned char> bytes_;
};

} // namespace cascalux::crypto
