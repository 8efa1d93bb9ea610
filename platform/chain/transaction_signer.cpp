#include "platform/chain/transaction_signer.h"

#include "platform/chain/chain_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"

#include <QPointer>

namespace cascalux::chain {

namespace {

// Owns copies of everything it needs: the signer may be gone after the first answer, and the
// client is checked before each use.
QCoro::Task<QString> signAndSend(QPointer<ChainClient> client, TransactionSigner signer,
                                 LegacyTransaction transaction, TimeLimit limit) {
    const QString sender = signer.address();
    transaction.nonce = co_await client->getTransactionCount(sender, limit);
    if (!client) {
        throw ChainError::closed();
    }
    const QByteArray raw = signer.sign(transaction);
    co_await client->sendRawTransaction(raw, limit);
    co_return crypto::toHex(crypto::keccak256(raw));
}

} // namespace

TransactionSigner::TransactionSigner(crypto::PrivateKey key, quint64 chainId)
    : key_(std::move(key))
    , chainId_(chainId) {
}

QByteArray TransactionSigner::sign(const LegacyTransaction& transaction) const {
    const auto signature = crypto::signDigest(key_, transaction.signingHash(chainId_));
    return transaction.encodeSigned(chainId_, signature);
}

QCoro::Task<QString> TransactionSigner::sendTransaction(ChainClient& client,
                                                        LegacyTransaction transaction,
                                                        TimeLimit limit) const {
    return signAndSend(&client, *this, std::move(transaction), limit);
}

} // namespace cascalux::chain
