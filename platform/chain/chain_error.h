#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace cascalux::chain {

// The words in the text of every failure for an endpoint whose certificate is not trusted.
inline constexpr char untrustedCertificateNeedle[] = "untrusted TLS certificate";

// The one failure type of the chain client. Screens classify failures by substrings of what(),
// so its texts follow a fixed vocabulary ("RPC error <code>: <message>", "SocketException",
// "TimeoutException", "Unexpected character", "Connection closed before full header was
// received", "Too many requests", a revert's reason); kind(), code() and revertData() keep the
// structured form for code that needs it.
class ChainError : public std::exception {
public:
    enum class Kind {
        Rpc,              // the node answered with a JSON-RPC error
        Revert,           // a JSON-RPC error carrying revert data
        Socket,           // the connection failed
        Timeout,          // no answer within the time limit
        ConnectionClosed, // the node closed the connection before its reply was complete
        TooManyRequests,  // HTTP 429
        Http,             // another HTTP failure status without a JSON-RPC reply
        BadResponse,      // a reply that is not what JSON-RPC promises
        Closed,           // the client was closed
        Abi,              // ABI text, types or values that cannot be used
        InvalidArgument,  // an argument the client refuses before sending anything
        Refused,          // a transaction the client refuses to sign (wrong chain, fees too high)
    };

    // A JSON-RPC error reply. With revert data the kind is Revert and the text carries the
    // decoded reason. The node's words are kept only once cleaned (cleanNodeText), here and in
    // http(), the two ways a node's text comes in.
    static ChainError rpc(qint64 code, const QString& message, const QByteArray& revertData = {});
    static ChainError socket(const QString& systemMessage);
    // A Socket failure: the endpoint's certificate is not trusted (self-signed, expired, made for
    // another host...), so nothing was sent. Its text holds untrustedCertificateNeedle.
    static ChainError untrustedCertificate(const QString& systemMessage);
    static ChainError timeout(std::chrono::milliseconds limit);
    // A Timeout: the node had no receipt for the transaction within the wait.
    static ChainError noReceipt(const QString& transactionHash, std::chrono::milliseconds wait);
    static ChainError connectionClosed(bool headerReceived);
    static ChainError tooManyRequests();
    static ChainError http(int status, const QString& reason);
    static ChainError notJson(const QString& parserMessage, int offset);
    static ChainError badResponse(const QString& detail);
    static ChainError closed();
    static ChainError abi(const QString& detail);
    static ChainError invalidArgument(const QString& detail);
    // The text is the reason itself, written for the player.
    static ChainError refused(const QString& reason);

    Kind kind() const { return kind_; }
    // The JSON-RPC error code or the HTTP status; 0 when there is none.
    qint64 code() const { return code_; }
    // The node's message, or the detail of a local failure.
    QString message() const { return message_; }
    // The raw revert data of a Revert (selector and arguments), empty otherwise.
    QByteArray revertData() const { return revertData_; }
    // The decoded reason of a Revert (Error(string) or Panic(uint256)), if it decodes.
    std::optional<QString> revertReason() const { return revertReason_; }
    // The full text, for logs and classification.
    QString text() const { return QString::fromStdString(what_); }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    ChainError(Kind kind, qint64 code, const QString& message, const QString& text);

    Kind kind_;
    qint64 code_;
    QString message_;
    QByteArray revertData_;
    std::optional<QString> revertReason_;
    std::string what_;
};

// Decodes the reason of revert data: Error(string) gives the string, Panic(uint256) gives
// "panic 0x<code>"; anything else gives nothing. The reason is cleaned (cleanNodeText).
std::optional<QString> decodeRevertReason(const QByteArray& revertData);

} // namespace cascalux::chain
