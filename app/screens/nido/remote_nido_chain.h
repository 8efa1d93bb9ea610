#pragma once

#include "app/screens/nido/nido_chain.h"
#include "platform/chain/chain_client.h"

namespace cascalux::nido {

// The nest screen's chain reads on a chain client bound to one endpoint.
class RemoteNidoChain : public NidoChain {
public:
    RemoteNidoChain(const QString& url, QString contractAddress,
                    const chain::HttpTransportOptions& options);

    QCoro::Task<Wei> getBalance(QString address) override;
    QCoro::Task<Wei> precioNido(QString abiJson, int nido) override;
    void close() override;

    chain::ChainClient& client() { return client_; }

private:
    chain::ChainClient client_;
    QString contractAddress_;
};

} // namespace cascalux::nido
