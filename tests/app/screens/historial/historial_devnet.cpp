/*
 * Opens a wallet's history against the devnet for a test. The endpoint is resolved once and goes
 * both to the transport and to the screen's arguments. The transport is wrapped in a front, which
 * is shared between the chain clients and the returned opening, so the test can count requests
 * while the state reads. Reading has already started when the opening is returned; its stores
 * belong to the caller and can serve a later opening.
 */
#include "historial_devnet.h"

#include "app/assets/app_assets.h"
#include "cascalux/build_settings.h"
#include "platform/chain/http_transport.h"

namespace cascalux::historial::testing {

HistorialArgs devnetArgs(const QString& wallet, const QString& url) {
    return HistorialArgs{url, build_settings::contractAddress(),
                         app::readAppAsset(QStringLiteral("assets/contract_abi.json")), wallet};
}

HistorialDependencies devnetDependencies(const HistorialStores& stores,
                                         std::shared_ptr<game::testing::NodeFront> front) {
    HistorialDependencies dependencies;
    dependencies.secureStore = stores.secureStore;
    dependencies.preferences = stores.preferences;
    // The URL argument is ignored: each client built here goes through the same front, so its
    // counts cover the whole opening. The capture keeps the front alive as long as the factory.
    dependencies.chainFactory = [front](const QString&) {
        return std::make_shared<chain::ChainClient>(front);
    };
    dependencies.clockMs = [] {
        return QDateTime::currentMSecsSinceEpoch();
    };
    dependencies.deploymentBlock = build_settings::deploymentBlock();
    return dependencies;
}

HistorialOpening openHistorial(const HistorialStores& stores, const QString& wallet,
                               const QString& url, HistorialLimits limits) {
    const QString endpoint = url.isEmpty() ? build_settings::builtInRpcEndpoints().first() : url;
    chain::HttpTransportOptions options;
    options.extraCaFile = build_settings::extraCaFile();
    auto front = std::make_shared<game::testing::NodeFront>(
        std::make_shared<chain::HttpTransport>(QUrl(endpoint), options));
    HistorialDependencies dependencies = devnetDependencies(stores, front);
    dependencies.limits = limits;
    auto state = std::make_unique<HistorialScreenState>(devnetArgs(wallet, endpoint),
                                                        std::move(dependencies));
    state->start();
    return HistorialOpening{front, std::move(state)};
}

} // namespace cascalux::historial::testing
