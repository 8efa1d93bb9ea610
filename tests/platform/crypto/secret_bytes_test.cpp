/*
 * Pins the ownership rules of SecretBytes by comparing buffer addresses as well as contents,
 * because equal contents alone cannot tell a move from a copy. Moved-from objects are read on
 * purpose: being empty afterwards is part of the contract.
 */
#include "platform/crypto/secret_bytes.h"

#include <QTest>

using namespace cascalux::crypto;

// Who holds a secret's bytes: a move hands the buffer over and leaves nothing behind, a copy is a
// buffer of its own, and a plain array given away is emptied.
class SecretBytesTest : public QObject {
    Q_OBJECT

private slots:
    void aMoveLeavesTheSourceEmpty() {
        SecretBytes source(QByteArrayView("seed bytes"));
        // Taken before the move, so that the check below can show the same buffer changed hands
        // and no second copy of the secret was made.
        const unsigned char* buffer = source.data();

        SecretBytes moved(std::move(source));
        QVERIFY(source.isEmpty());
        QCOMPARE(moved.toByteArray(), QByteArray("seed bytes"));
        QVERIFY(moved.data() == buffer);

        // It starts with other contents, so the assignment has to replace a buffer rather than
        // fill an empty object.
        SecretBytes assigned(QByteArrayView("older key"));
        assigned = std::move(moved);
        QVERIFY(moved.isEmpty());
        QCOMPARE(assigned.toByteArray(), QByteArray("seed bytes"));
    }

    void aCopyHasItsOwnBuffer() {
        SecretBytes original(QByteArrayView("chain code"));
        SecretBytes copy(original);
        QVERIFY(copy == original);
        QVERIFY(copy.data() != original.data());
        // Writing through one object would show up in the other if the buffer were shared.
        copy.data()[0] = 'C';
        QCOMPARE(original.toByteArray(), QByteArray("chain code"));

        SecretBytes assigned(QByteArrayView("x"));
        assigned = original;
        QCOMPARE(assigned.toByteArray(), QByteArray("chain code"));
        QVERIFY(assigned.data() != original.data());
    }

    void takingEmptiesThePlainArray() {
        QByteArray plain("private key bytes");
        const SecretBytes secret = SecretBytes::taking(std::move(plain));
        QVERIFY(plain.isEmpty());
        QCOMPARE(secret.toByteArray(), QByteArray("private key bytes"));
    }

    void slicesAndZeroFilledBuffers() {
        const SecretBytes digest(QByteArrayView("0123456789"));
        // The arguments are position and length, not start and end: 3 bytes from index 2 are
        // "234".
        QCOMPARE(digest.sliced(2, 3).toByteArray(), QByteArray("234"));
        QCOMPARE(SecretBytes(4).toByteArray(), QByteArray(4, '\0'));
        QVERIFY(SecretBytes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SecretBytesTest)
#include "secret_bytes_test.moc"
