#pragma once

#include "app/game/chain_client_factory.h"
#include "app/game/lifetime.h"
#include "app/screens/nido/nido_view.h"
#include "app/screens/nido/rpc_health.h"
#include "app/screens/nido/rpc_registry.h"
#include "platform/chain/chain_client.h"
#include "platform/store/secure_store.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace cascalux::nido {

// The player's changes to the endpoints on the nest screen: switching to another endpoint
// (remembered in the secure store), the add dialog's fields and checks, deleting an added one,
// and taking the endpoint the health check suggests. After every wait it stops quietly when the
// screen is gone.
class RpcEditor {
public:
    struct Sources {
        game::ChainClientFactory chainFactory;
        std::shared_ptr<store::SecureStore> secureStore;
        // Hands the screen the client of the endpoint switched to.
        std::function<void(std::shared_ptr<chain::ChainClient>)> useClient;
        // A field changed: the screen shows it.
        std::function<void()> changed;
    };

    RpcEditor(NidoView& view, game::Lifetime::Guard screenShown, RpcRegistry& registry,
              RpcHealth& health, Sources sources);

    QCoro::Task<> updateRpc(QString url, QString chainId);

    const QString& urlText() const { return urlText_; }
    const QString& chainIdText() const { return chainIdText_; }
    void setUrlText(const QString& text) { urlText_ = text; }
    void setChainIdText(const QString& text) { chainIdText_ = text; }
    // The add dialog's "Guardar": checks the two fields; true when the endpoint was added and
    // the dialog may close.
    bool guardarNuevoRpc();
    // The add dialog's "Cancelar": clears both fields.
    void cancelarNuevoRpc();

    // Deletes the added entry at the position after the player confirms.
    QCoro::Task<> eliminarRpc(int index);
    // The suggestion's button: switches to it, unless a payment or an entry is on its way.
    void cambiarARpcSugerido();

private:
    NidoView& view_;
    game::Lifetime::Guard screenShown_;
    RpcRegistry& registry_;
    RpcHealth& health_;
    Sources sources_;
    QString urlText_;
    QString chainIdText_;
};

} // namespace cascalux::nido
