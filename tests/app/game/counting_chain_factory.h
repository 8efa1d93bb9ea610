#pragma once

#include "app/game/chain_client_factory.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace cascalux::game::testing {

// The app's HTTPS chain clients, each recording the JSON-RPC methods its endpoint was sent.
class CountingChainFactory {
public:
    ChainClientFactory factory() const;
    // The methods sent to the URL, in order.
    QStringList sent(const QString& url) const { return sent_->value(url); }

private:
    std::shared_ptr<QHash<QString, QStringList>> sent_ =
        std::make_shared<QHash<QString, QStringList>>();
};

} // namespace cascalux::game::testing
