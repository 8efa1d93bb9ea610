// Times wallet generation as the game does it: 16 random bytes -> 12-word recovery phrase ->
// seed -> key at m/44'/60'/0'/0/0 -> address -> signature of a 20-character user ID.
// Usage: wallet_generation_bench [iterations]. Prints "wallet-generation-ours: <ms> ms/op", the
// processor time per wallet of the fastest of five equal batches (the build machine is shared:
// processor time and the least disturbed batch keep other jobs out of the figure), the peak
// resident memory of the process, "pbkdf2-openssl: <ms> ms/op": OpenSSL's PBKDF2 alone as BIP-39
// runs it for the seed, the floor under every wallet's figure, and last the wallet against it:
// "wallet-generation: <ms> ms/op, OpenSSL PBKDF2 <ms> ms/op, target <= 1.25x, ratio <x>x".

#include "platform/crypto/secure_random.h"
#include "platform/crypto/user_id_signature.h"
#include "platform/crypto/wallet_keys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <openssl/evp.h>

using namespace cascalux::crypto;

namespace {

constexpr int defaultIterations = 300;
constexpr int batches = 5;
// A wallet is one PBKDF2 plus a few point multiplications and a signature: within a quarter of
// the bare PBKDF2, or something else costs.
constexpr double kTargetRatio = 1.25;

QString userIdLikeTheWallet() {
    const QString time = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).right(8);
    return randomUuidV4().remove(QLatin1Char('-')).left(12) + time;
}

// One wallet; returns the length of what it made so the work cannot be optimised away.
qsizetype generateWallet() {
    const WalletKeys keys = walletKeysFromEntropy(secureRandomBytes(16));
    const QString signature = signUserId(userIdLikeTheWallet(), keys.privateKey);
    return keys.publicAddress.size() + signature.size();
}

// OpenSSL's PBKDF2-HMAC-SHA512 of a 12-word phrase, 2048 rounds, 64 bytes: a BIP-39 seed.
qsizetype bareSeedDerivation() {
    static const QByteArray phrase("legal winner thank year wave sausage worth useful legal winner "
                                   "thank yellow");
    static const QByteArray salt("mnemonic");
    unsigned char seed[64];
    if (PKCS5_PBKDF2_HMAC(phrase.constData(), static_cast<int>(phrase.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), 2048, EVP_sha512(), sizeof seed,
                          seed) != 1) {
        std::fprintf(stderr, "PKCS5_PBKDF2_HMAC failed\n");
        std::exit(1);
    }
    return seed[0];
}

// The processor time per operation of the fastest of the batches; adds what the operations
// made to produced.
double bestMsPerOp(int perBatch, const std::function<qsizetype()>& operation, qsizetype& produced) {
    double best = std::numeric_limits<double>::max();
    for (int batch = 0; batch < batches; ++batch) {
        const std::clock_t start = std::clock();
        for (int i = 0; i < perBatch; ++i) {
            produced += operation();
        }
        const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        best = std::min(best, ms / perBatch);
    }
    return best;
}

// VmHWM of /proc/self/status (Linux), e.g. "12345 kB".
QString peakResidentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QStringLiteral("unknown");
    }
    QTextStream lines(&status);
    for (QString line = lines.readLine(); !line.isNull(); line = lines.readLine()) {
        if (line.startsWith(QLatin1String("VmHWM:"))) {
            return line.mid(6).trimmed();
        }
    }
    return QStringLiteral("unknown");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int iterations = arguments.size() > 1 ? arguments[1].toInt() : defaultIterations;
    if (iterations <= 0) {
        std::fprintf(stderr, "usage: wallet_generation_bench [iterations > 0]\n");
        return 2;
    }

    generateWallet(); // warm-up: secp256k1 context, word list
    const int perBatch = std::max(1, iterations / batches);
    qsizetype produced = 0;
    const double walletMs = bestMsPerOp(perBatch, generateWallet, produced);
    std::printf("wallet-generation-ours: %.3f ms/op (best of %d batches of %d wallets, %lld "
                "bytes of output)\n",
                walletMs, batches, perBatch, static_cast<long long>(produced));
    std::printf("peak memory (VmHWM): %s\n", qPrintable(peakResidentMemory()));

    const double seedMs = bestMsPerOp(perBatch, bareSeedDerivation, produced);
    std::printf("pbkdf2-openssl: %.3f ms/op (OpenSSL PKCS5_PBKDF2_HMAC, SHA-512, 2048 rounds, "
                "64 bytes: the BIP-39 seed alone; best of %d batches of %d)\n",
                seedMs, batches, perBatch);
    std::printf("wallet-generation: %.3f ms/op, OpenSSL PBKDF2 %.3f ms/op, target <= %.2fx, "
                "ratio %.2fx\n",
                walletMs, seedMs, kTargetRatio, walletMs / seedMs);
    return 0;
}
