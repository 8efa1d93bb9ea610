/*
 * Answers the nest screen's balance and price questions through one client that lives as long as
 * this object. Both reads are coroutines on that client, and close shuts it.
 */
#include "app/screens/nido/remote_nido_chain.h"

#include "platform/chain/contract.h"

namespace cascalux::nido {

RemoteNidoChain::RemoteNidoChain(const QString& url, QString contractAddress,
                                 const chain::HttpTransportOptions& options)
    : client_(QUrl(url), options)
    , contractAddress_(std::move(contractAddress)) {
}

QCoro::Task<Wei> RemoteNidoChain::getBalance(QString address) {
    co_return co_await client_.getBalance(address);
}

QCoro::Task<Wei> RemoteNidoChain::precioNido(QString abiJson, int nido) {
    // The ABI text is parsed on each call, and the contract stays in the coroutine's frame while
    // the reply is awaited.
    const chain::Contract contract(chain::ContractAbi::fromJson(abiJson), contractAddress_);
    chain::AbiValue::List arguments;
    arguments.emplace_back(nido);
    const QString function = QStringLiteral("precioNido");
    const auto outputs = co_await contract.call(client_, function, arguments);
    co_return outputs.at(0).toInt();
}

void RemoteNidoChain::close() {
    client_.close();
}

} // namespace cascalux::nido
