/*
 * Checks "0x" texts by exact length and digits, then returns them in lower case or as bytes. The
 * same test serves both directions; only the error differs, InvalidArgument for the caller's input
 * and BadResponse for the node's.
 */
#include "platform/chain/address_text.h"

#include "platform/chain/chain_error.h"

#include <cctype>

namespace cascalux::chain {

namespace {

bool isHexText(QStringView text, int digitCount) {
    if (!text.startsWith(QLatin1String("0x")) || text.size() != digitCount + 2) {
        return false;
    }
    for (const QChar c : text.mid(2)) {
        // isxdigit depends on the C locale, so characters beyond ASCII are refused before it sees
        // them.
        if (c.unicode() > 0x7f || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) {
            return false;
        }
    }
    return true;
}

QString checkedHex(QStringView text, int byteCount, const char* what) {
    if (!isHexText(text, byteCount * 2)) {
        throw ChainError::invalidArgument(QStringLiteral("%1 must be 0x and %2 hexadecimal digits")
                                              .arg(QLatin1String(what))
                                              .arg(byteCount * 2));
    }
    // One lower-case form lets ChainClient compare hashes as plain text.
    return text.toString().toLower();
}

} // namespace

QString checkedAddress(QStringView text) {
    return checkedHex(text, 20, "an address");
}

QString checkedHash(QStringView text) {
    return checkedHex(text, 32, "a hash");
}

QByteArray bytesFromReply(QStringView text) {
    // An empty text, as toString gives for a JSON value that is not a string, fails on the missing
    // prefix. "0x" alone passes and yields no bytes.
    if (text.size() % 2 != 0 || !isHexText(text, text.size() - 2)) {
        throw ChainError::badResponse(
            QStringLiteral("\"%1\" is not 0x and hexadecimal bytes").arg(text.left(80).toString()));
    }
    return QByteArray::fromHex(text.mid(2).toLatin1());
}

QString hexFromReply(QStringView text, int byteCount) {
    if (!isHexText(text, byteCount * 2)) {
        throw ChainError::badResponse(QStringLiteral("\"%1\" is not 0x and %2 hexadecimal digits")
                                          .arg(text.left(80).toString())
                                          .arg(byteCount * 2));
    }
    return text.toString().toLower();
}

} // namespace cascalux::chain
