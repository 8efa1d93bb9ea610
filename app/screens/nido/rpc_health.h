#pragma once

#include "app/game/chain_client_factory.h"
#include "app/game/endpoint_health.h"
#include "app/game/endpoint_health_check.h"
#include "app/game/read_failures.h"
#include "app/screens/nido/rpc_entry.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace cascalux::nido {

// The endpoints' health on the nest screen: "🩺 Probar RPCs" checks every listed endpoint and
// the chooser shows each one's mark as its result comes. When reads of the endpoint in use fail
// several times in a row, the healthiest endpoint of the last check is suggested once (a check
// runs first when none has). Nothing switches by itself: the player takes the suggestion or not.
class RpcHealth {
public:
    struct Sources {
        game::ChainClientFactory chainFactory;
        QString contractAddress;
        std::function<QList<RpcEntry>()> rpcList;
        std::function<QString()> selectedRpcUrl;
        // A field changed: the screen shows it.
        std::function<void()> changed;
        // A transient notice for the player.
        std::function<void(const QString&)> notice;
    };

    RpcHealth(Sources sources, std::shared_ptr<game::ReadFailures> readFailures,
              game::EndpointHealthLimits limits);

    // "🩺 Probar RPCs": checks every listed endpoint at once; ignored while a check runs.
    void probarRpcs();
    bool probando() const { return check_ && check_->running(); }
    // The endpoint's mark from the last check ("🟢 84 ms", "⚠️ otra red", ...); empty when it
    // was not checked.
    QString marca(const QString& url) const;

    // How a read of an endpoint went.
    void lecturaCorrecta(const QString& url);
    void lecturaFallida(const QString& url, const std::exception_ptr& failure);

    // The endpoint suggested after failed reads, while its notice is on.
    const std::optional<RpcEntry>& sugerencia() const { return sugerencia_; }
    void olvidarSugerencia();

private:
    void checked(const game::EndpointHealth& health);
    void checkFinished();
    void suggest();

    Sources sources_;
    std::shared_ptr<game::ReadFailures> readFailures_;
    game::EndpointHealthLimits limits_;
    std::unique_ptr<game::EndpointHealthCheck> check_;
    // The last check's results, in the order they came.
    QList<game::EndpointHealth> results_;
    bool suggestWhenChecked_ = false;
    std::optional<RpcEntry> sugerencia_;
};

} // namespace cascalux::nido
