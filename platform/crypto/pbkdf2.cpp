#include "platform/crypto/pbkdf2.h"

#include "platform/crypto/crypto_error.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>
#include <array>

namespace cascalux::crypto {

namespace {

// PBKDF2 spends nearly all its time in HMAC-SHA512 of one 64-byte value. With the key's inner
// and outer SHA-512 states computed once, each round is two compressions of fixed-layout
// blocks. QPasswordDigestor redoes the whole HMAC every round, several times slower.

using State = std::array<quint64, 8>;
using Block = std::array<quint64, 16>;

constexpr int blockBytes = 128;
constexpr int digestBytes = 64;

constexpr std::array<quint64, 80> roundConstants{
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL,
};

constexpr State initialState{
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};

constexpr quint64 rotateRight(quint64 x, int n) {
    return (x >> n) | (x << (64 - n));
}

// One SHA-512 round. Called with the eight working variables rotated one place each time, so
// no round has to move them.
inline void sha512Round(quint64 a, quint64 b, quint64 c, quint64& d, quint64 e, quint64 f,
                        quint64 g, quint64& h, quint64 constantPlusWord) {
    const quint64 sum1 = rotateRight(e, 14) ^ rotateRight(e, 18) ^ rotateRight(e, 41);
    const quint64 temp1 = h + sum1 + ((e & f) ^ (~e & g)) + constantPlusWord;
    const quint64 sum0 = rotateRight(a, 28) ^ rotateRight(a, 34) ^ rotateRight(a, 39);
    d += temp1;
    h = temp1 + sum0 + ((a & b) ^ (a & c) ^ (b & c));
}

// The SHA-512 compression function (FIPS 180-4, 6.4.2).
void compress(State& state, const Block& block) {
    std::array<quint64, 80> w;
    for (int t = 0; t < 16; ++t) {
        w[t] = block[t];
    }
    for (int t = 16; t < 80; ++t) {
        const quint64 s0 = rotateRight(w[t - 15], 1) ^ rotateRight(w[t - 15], 8) ^ (w[t - 15] >> 7);
        const quint64 s1 = rotateRight(w[t - 2], 19) ^ rotateRight(w[t - 2], 61) ^ (w[t - 2] >> 6);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    quint64 a = state[0], b = state[1], c = state[2], d = state[3];
    quint64 e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 80; t += 8) {
        sha512Round(a, b, c, d, e, f, g, h, roundConstants[t] + w[t]);
        sha512Round(h, a, b, c, d, e, f, g, roundConstants[t + 1] + w[t + 1]);
        sha512Round(g, h, a, b, c, d, e, f, roundConstants[t + 2] + w[t + 2]);
        sha512Round(f, g, h, a, b, c, d, e, roundConstants[t + 3] + w[t + 3]);
        sha512Round(e, f, g, h, a, b, c, d, roundConstants[t + 4] + w[t + 4]);
        sha512Round(d, e, f, g, h, a, b, c, roundConstants[t + 5] + w[t + 5]);
        sha512Round(c, d, e, f, g, h, a, b, roundConstants[t + 6] + w[t + 6]);
        sha512Round(b, c, d, e, f, g, h, a, roundConstants[t + 7] + w[t + 7]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// The state after the first block of an HMAC: the key, padded to a block, xor the pad byte.
State keyedState(const QByteArray& blockKey, quint64 pad) {
    Block block;
    for (int i = 0; i < 16; ++i) {
        block[i] = qFromBigEndian<quint64>(blockKey.constData() + 8 * i) ^ pad;
    }
    State state = initialState;
    compress(state, block);
    return state;
}

// A 64-byte message after the key block: the message, the 0x80 end mark and the bit length of
// key block plus message (1536).
Block singleDigestBlock(const State& digest) {
    Block block{};
    for (int i = 0; i < 8; ++i) {
        block[i] = digest[i];
    }
    block[8] = 0x8000000000000000ULL;
    block[15] = (blockBytes + digestBytes) * 8;
    return block;
}

class HmacOfDigest {
public:
    explicit HmacOfDigest(QByteArrayView key) {
        QByteArray blockKey = key.size() > blockBytes
                                  ? QCryptographicHash::hash(key, QCryptographicHash::Sha512)
                                  : key.toByteArray();
        blockKey.append(QByteArray(blockBytes - blockKey.size(), '\0'));
        inner_ = keyedState(blockKey, 0x3636363636363636ULL);
        outer_ = keyedState(blockKey, 0x5c5c5c5c5c5c5c5cULL);
        blockKey.fill('\0');
    }

    State operator()(const State& message) const {
        State innerDigest = inner_;
        compress(innerDigest, singleDigestBlock(message));
        State digest = outer_;
        compress(digest, singleDigestBlock(innerDigest));
        return digest;
    }

private:
    State inner_;
    State outer_;
};

State toState(const QByteArray& digest) {
    State state;
    for (int i = 0; i < 8; ++i) {
        state[i] = qFromBigEndian<quint64>(digest.constData() + 8 * i);
    }
    return state;
}

QByteArray toBytes(const State& state) {
    QByteArray bytes(digestBytes, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i) {
        qToBigEndian(state[i], bytes.data() + 8 * i);
    }
    return bytes;
}

// T_i = U_1 xor ... xor U_rounds, U_1 = HMAC(password, salt || INT(i)), U_j = HMAC(password,
// U_j-1).
QByteArray outputBlock(const HmacOfDigest& hmac, QByteArrayView password, QByteArrayView salt,
                       int rounds, quint32 blockIndex) {
    QByteArray firstMessage = salt.toByteArray();
    firstMessage.append(QByteArray(4, Qt::Uninitialized));
    qToBigEndian(blockIndex, firstMessage.data() + salt.size());
    State u = toState(QMessageAuthenticationCode::hash(firstMessage, password.toByteArray(),
                                                       QCryptographicHash::Sha512));
    State result = u;
    for (int round = 1; round < rounds; ++round) {
        u = hmac(u);
        for (int i = 0; i < 8; ++i) {
            result[i] ^= u[i];
        }
    }
    return toBytes(result);
}

} // namespace

QByteArray pbkdf2HmacSha512(QByteArrayView password, QByteArrayView salt, int rounds,
                            qsizetype length) {
    if (rounds < 1 || length < 1) {
        throw CryptoError("pbkdf2: rounds and length must be positive");
    }
    const HmacOfDigest hmac(password);
    QByteArray key;
    for (quint32 blockIndex = 1; key.size() < length; ++blockIndex) {
        key += outputBlock(hmac, password, salt, rounds, blockIndex);
    }
    key.truncate(length);
    return key;
}

} // namespace cascalux::crypto
