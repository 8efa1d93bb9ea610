/*
 * Relays each request to the wrapped transport and lets hooks act on either side of it. post()
 * records the method, then returns or throws what intercept gives, or forwards the original bytes
 * and drops or rewrites the reply. The hooks are read before the node is asked, so changing them
 * meanwhile affects later requests only.
 */
#include "node_front.h"

#include <QJsonDocument>

namespace cascalux::game::testing {

NodeFront::NodeFront(std::shared_ptr<chain::Transport> node)
    : node_(std::move(node)) {
}

QCoro::Task<chain::HttpResponse> NodeFront::post(QByteArray body, chain::TimeLimit limit) {
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    methods.append(request.value(QLatin1String("method")).toString());
    // Copies: the front may be gone when the node answers.
    const Intercept interceptNow = intercept;
    const Rewrite rewriteNow = rewrite;
    // Decided before intercept runs, so the hook also sees requests that never reach the node.
    const bool drop = dropReply && dropReply(request);
    const std::shared_ptr<chain::Transport> node = node_;
    if (interceptNow) {
        if (std::optional<Answer> answer = interceptNow(request)) {
            if (const auto* error = std::get_if<chain::ChainError>(&*answer)) {
                throw *error;
            }
            co_return std::get<chain::HttpResponse>(*answer);
        }
    }
    chain::HttpResponse response = co_await node->post(body, limit);
    if (drop) {
        throw chain::ChainError::connectionClosed(false);
    }
    if (rewriteNow) {
        // A body that is not a JSON object reaches the hook as an empty one. The other response
        // fields stay as received.
        QJsonObject reply = QJsonDocument::fromJson(response.body).object();
        rewriteNow(request, reply);
        response.body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }
    co_return response;
}

void NodeFront::close() {
    node_->close();
}

} // namespace cascalux::game::testing
