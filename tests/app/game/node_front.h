#pragma once

#include "platform/chain/chain_error.h"
#include "platform/chain/transport.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace cascalux::game::testing {

// Stands in front of a real node: every request goes through unless the test answers it
// itself, and every answer may be rewritten on its way back. Records the methods it carried.
class NodeFront : public chain::Transport {
public:
    using Answer = std::variant<chain::HttpResponse, chain::ChainError>;
    // Answers the request in the node's place, or lets it through (nullopt).
    using Intercept = std::function<std::optional<Answer>(const QJsonObject& request)>;
    // Changes the node's reply (its parsed body) before the client sees it.
    using Rewrite = std::function<void(const QJsonObject& request, QJsonObject& reply)>;

    explicit NodeFront(std::shared_ptr<chain::Transport> node);

    QCoro::Task<chain::HttpResponse> post(QByteArray body, chain::TimeLimit limit) override;
    void close() override;

    Intercept intercept;
    Rewrite rewrite;
    // Requests the node carries out whose reply is then lost: the connection is closed before
    // the reply's header, as when a public node drops a connection after taking a transaction.
    std::function<bool(const QJsonObject& request)> dropReply;
    QStringList methods;

private:
    std::shared_ptr<chain::Transport> node_;
};

} // namespace cascalux::game::testing
