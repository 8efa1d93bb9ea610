/*
 * Stands in for a node: post parses a request, records it with its time limit and lets the test's
 * script decide between a response and a thrown ChainError. The reply helpers build the JSON-RPC
 * bodies that scripts return, copying the id from the request so that the reply matches it.
 */
#include "scripted_transport.h"

#include <QJsonDocument>

namespace cascalux::chain::testing {

ScriptedTransport::ScriptedTransport(Script script)
    : script(std::move(script)) {
}

QCoro::Task<HttpResponse> ScriptedTransport::post(QByteArray body, TimeLimit limit) {
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    // Recorded before the script runs, so scripts can use requests.size() - 1 as the index of the
    // current request, and a request that fails is still counted.
    requests.append(request);
    limits.append(limit);
    // An empty std::function throws std::bad_function_call here, so a script must be set before
    // the first request.
    const Answer answer = script(request);
    if (const auto* error = std::get_if<ChainError>(&answer)) {
        throw *error;
    }
    co_return std::get<HttpResponse>(answer);
}

QStringList ScriptedTransport::methods() const {
    QStringList names;
    for (const QJsonObject& request : requests) {
        names.append(request.value(QLatin1String("method")).toString());
    }
    return names;
}

ScriptedTransport::Answer resultReply(const QJsonObject& request, const QJsonValue& result) {
    const QJsonObject reply{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("id"), request.value(QLatin1String("id"))},
                            {QStringLiteral("result"), result}};
    return HttpResponse{200, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
}

ScriptedTransport::Answer errorReply(const QJsonObject& request, int code, const QString& message,
                                     const QJsonValue& data) {
    QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    // Undefined leaves the field out, while a JSON null is written as "data": null.
    if (!data.isUndefined()) {
        error.insert(QStringLiteral("data"), data);
    }
    const QJsonObject reply{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("id"), request.value(QLatin1String("id"))},
                            {QStringLiteral("error"), error}};
    return HttpResponse{200, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
}

ScriptedTransport::Answer rawReply(const QByteArray& body, int status) {
    return HttpResponse{status, body};
}

} // namespace cascalux::chain::testing
