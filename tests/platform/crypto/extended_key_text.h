#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// Reads the published "xprv..." texts of the BIP-32 and BIP-39 vectors (Base58Check of version,
// depth, parent fingerprint, child number, chain code, 0x00 and the private key), so the tests
// can compare our keys with the vectors as they are printed.
struct ExtendedKeyText {
    int depth = -1;
    quint32 childNumber = 0;
    QByteArray chainCode;
    QByteArray privateKey;
};

inline QByteArray decodeBase58(const QString& text) {
    static const QByteArray alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    QByteArray bytes; // big-endian number, grown as digits arrive
    for (const QChar c : text) {
        int carry = static_cast<int>(alphabet.indexOf(c.toLatin1()));
        if (carry < 0) {
            return {};
        }
        for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
            carry += 58 * static_cast<unsigned char>(bytes[i]);
            bytes[i] = static_cast<char>(carry & 0xff);
            carry >>= 8;
        }
        for (; carry > 0; carry >>= 8) {
            bytes.prepend(static_cast<char>(carry & 0xff));
        }
    }
    for (qsizetype i = 0; i < text.size() && text[i] == QLatin1Char('1'); ++i) {
        bytes.prepend('\0');
    }
    return bytes;
}

inline ExtendedKeyText decodeExtendedPrivateKey(const QString& text) {
    const QByteArray raw = decodeBase58(text);
    if (raw.size() != 82) {
        return {};
    }
    const QByteArray payload = raw.left(78);
    const QByteArray check = QCryptographicHash::hash(
        QCryptographicHash::hash(payload, QCryptographicHash::Sha256), QCryptographicHash::Sha256);
    if (check.left(4) != raw.right(4) || payload.left(4) != QByteArray::fromHex("0488ade4") ||
        payload[45] != '\0') {
        return {};
    }
    ExtendedKeyText key;
    key.depth = static_cast<unsigned char>(payload[4]);
    for (int i = 9; i < 13; ++i) {
        key.childNumber = (key.childNumber << 8) | static_cast<unsigned char>(payload[i]);
    }
    key.chainCode = payload.mid(13, 32);
    key.privateKey = payload.mid(46, 32);
    return key;
}
