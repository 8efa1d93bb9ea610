#pragma once

#include "platform/chain/retry_policy.h"
#include "platform/chain/transport.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <memory>

namespace cascalux::chain {

// JSON-RPC 2.0 over a transport. Request ids count from 1 per client; a request sent again
// under the retry policy is the same body with the same id.
class JsonRpcClient {
public:
    explicit JsonRpcClient(std::shared_ptr<Transport> transport,
                           RetryPolicy retry = RetryPolicy::none());

    // The reply's result (null included). Throws ChainError: Rpc or Revert for an error reply,
    // TooManyRequests or Http for an HTTP failure without a JSON-RPC answer (a redirect is
    // one), BadResponse for a reply that is not JSON or not a JSON-RPC reply to this request
    // (another id, error replies included), and the transport's failures; the last failure
    // when the retry policy asked again. A time limit bounds the whole request, its repeats and
    // pauses included: a repeat goes out only while time is left, with what is left.
    QCoro::Task<QJsonValue> request(QString method, QJsonArray params, TimeLimit limit = {});

    // Closes the transport.
    void close();

private:
    std::shared_ptr<Transport> transport_;
    RetryPolicy retry_;
    qint64 nextId_ = 1;
};

} // namespace cascalux::chain
