#include "platform/crypto/crypto_error.h"
#include "platform/crypto/secure_random.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#if defined(__linux__)
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace cascalux::crypto;

#if defined(__linux__)

namespace {

// How the stand-in for the C library's getrandom below behaves: by default it hands every call
// to the kernel, so it is the real generator; tests make it interrupt, short-read or fail.
struct GetrandomScript {
    int calls = 0;
    size_t bytesReturned = 0;
    int interruptionsLeft = 0;
    size_t mostBytesPerCall = SIZE_MAX;
    int failWith = 0;
};

GetrandomScript getrandomScript;

// Puts the script back to pass-through when a test ends, whatever it did.
struct ScriptedGetrandom {
    ScriptedGetrandom() { getrandomScript = {}; }
    ~ScriptedGetrandom() { getrandomScript = {}; }
};

} // namespace

// Linked into this test in place of the C library's function, so the test sees every call
// secureRandomBytes makes.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    ++getrandomScript.calls;
    if (getrandomScript.failWith != 0) {
        errno = getrandomScript.failWith;
        return -1;
    }
    if (getrandomScript.interruptionsLeft > 0) {
        --getrandomScript.interruptionsLeft;
        errno = EINTR;
        return -1;
    }
    const long received =
        syscall(SYS_getrandom, buffer, std::min(length, getrandomScript.mostBytesPerCall), flags);
    if (received > 0) {
        getrandomScript.bytesReturned += static_cast<size_t>(received);
    }
    return received;
}

#endif

namespace {

// A 16-byte block of zeros in a random draw has probability 2^-128: finding one means bytes
// were left unwritten.
bool hasZeroBlock(const QByteArray& bytes) {
    const QByteArray zeros(16, '\0');
    for (qsizetype at = 0; at + 16 <= bytes.size(); at += 16) {
        if (QByteArrayView(bytes).sliced(at, 16) == zeros) {
            return true;
        }
    }
    return false;
}

} // namespace

class SecureRandomTest : public QObject {
    Q_OBJECT

private slots:
    void givesTheRequestedNumberOfBytes_data() {
        QTest::addColumn<int>("count");
        for (const int count : {0, 1, 3, 16, 32, 33}) {
            QTest::addRow("%d", count) << count;
        }
    }
    void givesTheRequestedNumberOfBytes() {
        QFETCH(int, count);
        QCOMPARE(secureRandomBytes(count).size(), count);
    }

    void drawsDiffer() {
        QSet<QByteArray> draws;
        for (int i = 0; i < 100; ++i) {
            draws.insert(secureRandomBytes(16));
        }
        QCOMPARE(draws.size(), 100);
    }

    // Every byte value shows up in a large draw; a generator stuck on few values does not.
    void coversAllByteValues() {
        const QByteArray bytes = secureRandomBytes(64 * 1024);
        QSet<char> values(bytes.begin(), bytes.end());
        QCOMPARE(values.size(), 256);
    }

    void fillsLargeRequests() {
        const QByteArray bytes = secureRandomBytes(1024 * 1024);
        QCOMPARE(bytes.size(), 1024 * 1024);
        QVERIFY(!hasZeroBlock(bytes));
    }

    void rejectsNegativeCounts() { QVERIFY_THROWS_EXCEPTION(CryptoError, secureRandomBytes(-1)); }

#if defined(__linux__)
    void drawsFromGetrandom() {
        const ScriptedGetrandom scripted;
        QCOMPARE(secureRandomBytes(32).size(), 32);
        QVERIFY(getrandomScript.calls >= 1);
        QCOMPARE(getrandomScript.bytesReturned, size_t(32));
    }

    // The kernel may return fewer bytes than asked; the rest must still be filled, not left as
    // whatever the buffer held.
    void keepsReadingAfterShortReads() {
        const ScriptedGetrandom scripted;
        getrandomScript.mostBytesPerCall = 4093;
        const QByteArray bytes = secureRandomBytes(1024 * 1024);
        QCOMPARE(bytes.size(), 1024 * 1024);
        QCOMPARE(getrandomScript.calls, (1024 * 1024 + 4092) / 4093);
        QCOMPARE(getrandomScript.bytesReturned, size_t(1024 * 1024));
        QVERIFY(!hasZeroBlock(bytes));
    }

    void retriesWhenInterrupted() {
        const ScriptedGetrandom scripted;
        getrandomScript.interruptionsLeft = 3;
        QCOMPARE(secureRandomBytes(16).size(), 16);
        QCOMPARE(getrandomScript.calls, 4);
    }

    // No fallback to another source: a failing system generator is a failure.
    void failsWhenTheSystemGeneratorFails_data() {
        QTest::addColumn<int>("error");
        QTest::newRow("not implemented") << ENOSYS;
        QTest::newRow("not permitted") << EPERM;
        QTest::newRow("bad address") << EFAULT;
    }
    void failsWhenTheSystemGeneratorFails() {
        QFETCH(int, error);
        const ScriptedGetrandom scripted;
        getrandomScript.failWith = error;
        QVERIFY_THROWS_EXCEPTION(CryptoError, secureRandomBytes(16));
    }
#endif

    void uuidsAreLowerCaseVersion4() {
        static const QRegularExpression format(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> uuids;
        for (int i = 0; i < 100; ++i) {
            const QString uuid = randomUuidV4();
            QVERIFY2(format.match(uuid).hasMatch(), qPrintable(uuid));
            uuids.insert(uuid);
        }
        QCOMPARE(uuids.size(), 100);
    }
};

QTEST_GUILESS_MAIN(SecureRandomTest)
#include "secure_random_test.moc"
