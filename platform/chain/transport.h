#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <chrono>
#include <optional>

namespace cascalux::chain {

// A time limit for one request; none means the transport's default limit.
using TimeLimit = std::optional<std::chrono::milliseconds>;

// What came back from the node: the HTTP status and the body, whatever the status, and the
// pause a 429 asked for (its Retry-After in seconds), if it asked.
struct HttpResponse {
    int status = 0;
    QByteArray body;
    std::optional<std::chrono::seconds> retryAfter = {};
};

// Carries one JSON-RPC body to the node and brings back its answer. Tests script it.
class Transport {
public:
    virtual ~Transport() = default;

    // Throws ChainError when no HTTP answer arrives: Socket, Timeout, ConnectionClosed, Closed,
    // or BadResponse for an answer too large to take.
    virtual QCoro::Task<HttpResponse> post(QByteArray body, TimeLimit limit) = 0;

    // Aborts the requests in flight (they fail with a Closed error) and releases the
    // connection; later posts fail with Closed.
    virtual void close() = 0;
};

} // namespace cascalux::chain
