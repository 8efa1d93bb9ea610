#pragma once

#include "platform/chain/chain_error.h"
#include "platform/chain/transport.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <functional>
#include <variant>

namespace cascalux::chain::testing {

// A transport whose answers a test writes. It records every request it was given.
class ScriptedTransport : public Transport {
public:
    using Answer = std::variant<HttpResponse, ChainError>;
    // Given the parsed request, gives the answer.
    using Script = std::function<Answer(const QJsonObject& request)>;

    explicit ScriptedTransport(Script script = {});

    QCoro::Task<HttpResponse> post(QByteArray body, TimeLimit limit) override;
    void close() override { closed = true; }

    void setScript(Script newScript) { script = std::move(newScript); }
    // The methods of the recorded requests, in order.
    QStringList methods() const;

    Script script;
    QList<QJsonObject> requests;
    QList<TimeLimit> limits;
    bool closed = false;
};

// A JSON-RPC reply to the request with that result.
ScriptedTransport::Answer resultReply(const QJsonObject& request, const QJsonValue& result);
// A JSON-RPC error reply to the request.
ScriptedTransport::Answer errorReply(const QJsonObject& request, int code, const QString& message,
                                     const QJsonValue& data = QJsonValue::Undefined);
// A body sent as it is, with status 200.
ScriptedTransport::Answer rawReply(const QByteArray& body, int status = 200);

} // namespace cascalux::chain::testing
