#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/legacy_transaction.h"
#include "platform/crypto/private_key.h"

#include <QCoroTask>

namespace cascalux::chain {

// Signs legacy transactions with one key for one chain ID and sends them.
class TransactionSigner {
public:
    TransactionSigner(crypto::PrivateKey key, quint64 chainId);

    // The sender: the key's address.
    QString address() const { return key_.address(); }
    quint64 chainId() const { return chainId_; }

    // The raw signed transaction.
    QByteArray sign(const LegacyTransaction& transaction) const;

    // Fills in the sender's next nonce (pending transactions counted), signs, sends, and returns
    // the transaction hash: Keccak-256 of the raw transaction, "0x" + 64 lower-case hex digits.
    // The transaction's own nonce is ignored.
    QCoro::Task<QString> sendTransaction(ChainClient& client, LegacyTransaction transaction,
                                         TimeLimit limit = {}) const;

private:
    crypto::PrivateKey key_;
    quint64 chainId_;
};

} // namespace cascalux::chain
