#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace cascalux::chain {

// Checks hexadecimal texts before they go to the node and normalises them to the lower-case
// "0x" form. Each throws ChainError (InvalidArgument) naming what it expected.

// "0x" + 40 hexadecimal digits, any case.
QString checkedAddress(QStringView text);
// "0x" + 64 hexadecimal digits (transaction hashes, topics).
QString checkedHash(QStringView text);

// Reads "0x" + an even number of hexadecimal digits from a node's reply. Throws ChainError
// (BadResponse) otherwise.
QByteArray bytesFromReply(QStringView text);
// Reads an address, a hash or another hexadecimal text of exactly byteCount bytes from a node's
// reply and returns it in lower case. Throws ChainError (BadResponse) otherwise.
QString hexFromReply(QStringView text, int byteCount);

} // namespace cascalux::chain
