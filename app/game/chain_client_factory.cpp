/*
 * Makes factories that build a new chain client on each call, so a client is shared only by
 * passing its pointer on.
 */
#include "app/game/chain_client_factory.h"

#include "cascalux/build_settings.h"

#include <QUrl>

namespace cascalux::game {

ChainClientFactory httpsChainClientFactory(const QString& extraCaFile) {
    // The path is captured by value because the factory outlives this call.
    return [extraCaFile](const QString& url) {
        chain::HttpTransportOptions options;
        options.extraCaFile = extraCaFile;
        return std::make_shared<chain::ChainClient>(QUrl(url), options);
    };
}

ChainClientFactory appChainClientFactory() {
    return httpsChainClientFactory(build_settings::extraCaFile());
}

} // namespace cascalux::game
