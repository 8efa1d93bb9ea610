/*
 * Builds the errors that the chain code throws and decodes the reason a reverted call carries.
 * Each factory picks a kind, a code (0 where there is none), a bare message and a prefixed text,
 * and hands them to the one private constructor. Callers can therefore branch on the kind while
 * screens match words in the text. Text from a node passes through cleanNodeText in rpc(), http()
 * and decodeRevertReason() before it is stored.
 */
#include "platform/chain/chain_error.h"

#include "platform/chain/abi_codec.h"
#include "platform/chain/abi_type.h"
#include "platform/chain/node_text.h"

namespace cascalux::chain {

namespace {

const QByteArray errorSelector = QByteArray::fromHex("08c379a0"); // Error(string)
const QByteArray panicSelector = QByteArray::fromHex("4e487b71"); // Panic(uint256)

// The single argument behind the 4-byte selector, if it decodes as that type.
std::optional<AbiValue> argumentOf(const QByteArray& data, const QString& typeName) {
    // The selector's 4 bytes are cut off because the argument's encoding starts after them. Data
    // that does not decode becomes an empty result, so a malformed revert never replaces the error
    // being reported.
    try {
        return AbiCodec::decode({AbiType::parse(typeName)}, data.mid(4)).at(0);
    } catch (const ChainError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> decodeRevertReason(const QByteArray& revertData) {
    // Revert data of another shape, such as a contract's custom error, matches neither selector
    // and falls through to no reason. Panic code 17 reads "panic 0x11".
    if (revertData.startsWith(errorSelector)) {
        if (const auto reason = argumentOf(revertData, QStringLiteral("string"))) {
            return cleanNodeText(reason->toText());
        }
    } else if (revertData.startsWith(panicSelector)) {
        if (const auto code = argumentOf(revertData, QStringLiteral("uint256"))) {
            return QStringLiteral("panic ") + toQuantity(code->toInt());
        }
    }
    return std::nullopt;
}

// The text is kept as a std::string so that what() can hand out a pointer that lives as long as
// the error, without converting anything in a noexcept method.
ChainError::ChainError(Kind kind, qint64 code, const QString& message, const QString& text)
    : kind_(kind)
    , code_(code)
    , message_(message)
    , what_(text.toStdString()) {
}

ChainError ChainError::rpc(qint64 code, const QString& nodeMessage, const QByteArray& revertData) {
    const QString message = cleanNodeText(nodeMessage);
    // The node's message goes in last, so a "%1" inside it stays as written instead of being taken
    // for a placeholder.
    QString text = QStringLiteral("RPC error %1: %2").arg(code).arg(message);
    if (revertData.isEmpty()) {
        return ChainError(Kind::Rpc, code, message, text);
    }
    const auto reason = decodeRevertReason(revertData);
    // Some nodes put the reason into the message, others only into the data.
    if (reason && !message.contains(*reason)) {
        text += QStringLiteral(": ") + *reason;
    }
    // The kind is Revert whenever there is revert data, even if no reason could be decoded; the
    // raw bytes are kept for callers that decode them themselves.
    ChainError error(Kind::Revert, code, message, text);
    error.revertData_ = revertData;
    error.revertReason_ = reason;
    return error;
}

ChainError ChainError::socket(const QString& systemMessage) {
    return ChainError(Kind::Socket, 0, systemMessage,
                      QStringLiteral("SocketException: ") + systemMessage);
}

ChainError ChainError::untrustedCertificate(const QString& systemMessage) {
    // Both values are filled in by one arg() call, so percent signs in the system's message are
    // not replaced. The needle is only in the text; message() holds the system's words alone.
    return ChainError(Kind::Socket, 0, systemMessage,
                      QStringLiteral("SocketException: %1: %2")
                          .arg(QLatin1String(untrustedCertificateNeedle), systemMessage));
}

ChainError ChainError::timeout(std::chrono::milliseconds limit) {
    const QString message = QStringLiteral("no answer within %1 ms").arg(limit.count());
    return ChainError(Kind::Timeout, 0, message, QStringLiteral("TimeoutException: ") + message);
}

ChainError ChainError::noReceipt(const QString& transactionHash, std::chrono::milliseconds wait) {
    const QString message =
        QStringLiteral("no receipt for %1 within %2 ms").arg(transactionHash).arg(wait.count());
    // Shares its kind with timeout(), so only the wording tells a missing receipt from an
    // unanswered request.
    return ChainError(Kind::Timeout, 0, message, QStringLiteral("TimeoutException: ") + message);
}

ChainError ChainError::connectionClosed(bool headerReceived) {
    const QString message =
        headerReceived ? QStringLiteral("Connection closed before full reply was received")
                       : QStringLiteral("Connection closed before full header was received");
    return ChainError(Kind::ConnectionClosed, 0, message,
                      QStringLiteral("ClientException: ") + message);
}

ChainError ChainError::tooManyRequests() {
    const QString message = QStringLiteral("Too many requests");
    return ChainError(Kind::TooManyRequests, 429, message, QStringLiteral("HTTP 429: ") + message);
}

ChainError ChainError::http(int status, const QString& nodeReason) {
    const QString reason = cleanNodeText(nodeReason);
    // The HTTP status doubles as code(), so callers must look at kind() before they read the
    // number as a JSON-RPC code.
    return ChainError(Kind::Http, status, reason,
                      QStringLiteral("HTTP %1: %2").arg(status).arg(reason));
}

ChainError ChainError::notJson(const QString& parserMessage, int offset) {
    const QString message =
        QStringLiteral("Unexpected character in the node's reply (%1 at offset %2)")
            .arg(parserMessage)
            .arg(offset);
    return ChainError(Kind::BadResponse, 0, message, QStringLiteral("FormatException: ") + message);
}

ChainError ChainError::badResponse(const QString& detail) {
    return ChainError(Kind::BadResponse, 0, detail,
                      QStringLiteral("Bad reply from the node: ") + detail);
}

ChainError ChainError::closed() {
    const QString message = QStringLiteral("the chain client is closed");
    return ChainError(Kind::Closed, 0, message, message);
}

ChainError ChainError::abi(const QString& detail) {
    return ChainError(Kind::Abi, 0, detail, QStringLiteral("ABI error: ") + detail);
}

ChainError ChainError::invalidArgument(const QString& detail) {
    return ChainError(Kind::InvalidArgument, 0, detail,
                      QStringLiteral("Invalid argument: ") + detail);
}

ChainError ChainError::refused(const QString& reason) {
    return ChainError(Kind::Refused, 0, reason, reason);
}

} // namespace cascalux::chain
