/*
 * Takes an unsigned transaction through checks, nonce, signature and sending. The public
 * asynchronous methods only hand copies and a QPointer to the client over to the free coroutines,
 * which do the work. sendTransaction() is built from prepare() and send(), and signing always ends
 * in sign(), so the fee checks hold on each path.
 */
#include "platform/chain/transaction_signer.h"

#include "platform/chain/chain_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"

#include <QPointer>

namespace cascalux::chain {

namespace {

// The coroutines below own copies of everything they need: the signer may be gone after the
// first answer, and the client is checked after each wait.

void checkAlive(const QPointer<ChainClient>& client) {
    // Turns a client destroyed during a wait into a Closed error, where the next call would
    // otherwise go through a null pointer.
    if (!client) {
        throw ChainError::closed();
    }
}

// The nonce is asked for only once the chain matches, since a count from another chain would not
// fit this transaction. sign() checks the fees again, which also covers callers that use it
// directly.
QCoro::Task<SignedTransaction> prepareSigned(QPointer<ChainClient> client, TransactionSigner signer,
                                             LegacyTransaction transaction, TimeLimit limit) {
    signer.guard().checkFees(transaction); // before asking the node anything
    checkAlive(client);
    SigningGuard::checkChain(co_await client->chainId(limit), signer.chainId());
    checkAlive(client);
    // Set before signing, because the signature covers the nonce and a later change would
    // invalidate it.
    transaction.nonce = co_await client->getTransactionCount(signer.address(), limit);
    co_return signer.sign(transaction);
}

QCoro::Task<> sendSigned(QPointer<ChainClient> client, SignedTransaction transaction,
                         TimeLimit limit) {
    checkAlive(client);
    const QString reported = co_await client->sendRawTransaction(transaction.raw, limit);
    // The node has already answered the send at this point, so this error does not prove that
    // nothing was sent.
    if (reported != transaction.hash) {
        throw ChainError::badResponse(QStringLiteral("the node reports the transaction %1 as %2")
                                          .arg(transaction.hash, reported));
    }
}

QCoro::Task<QString> prepareAndSend(QPointer<ChainClient> client, TransactionSigner signer,
                                    LegacyTransaction transaction, TimeLimit limit) {
    // The client needs no check yet: it came in as a reference, and a QCoro task runs at once up
    // to its first wait.
    const SignedTransaction prepared = co_await signer.prepare(*client, transaction, limit);
    checkAlive(client);
    // If this throws, the caller gets the error without the hash; calling prepare() and send()
    // separately keeps it.
    co_await TransactionSigner::send(*client, prepared, limit);
    co_return prepared.hash;
}

} // namespace

TransactionSigner::TransactionSigner(crypto::PrivateKey key, quint64 chainId, SigningGuard guard)
    : key_(std::move(key))
    , chainId_(chainId)
    , guard_(std::move(guard)) {
}

SignedTransaction TransactionSigner::sign(const LegacyTransaction& transaction) const {
    guard_.checkFees(transaction);
    // The chain ID goes into both the digest and the signed encoding, and the two must agree for
    // the signature to be valid.
    const auto signature = crypto::signDigest(key_, transaction.signingHash(chainId_));
    const QByteArray raw = transaction.encodeSigned(chainId_, signature);
    // The transaction hash is taken over the signed bytes, so it differs from the digest that was
    // signed.
    return SignedTransaction{raw, crypto::toHex(crypto::keccak256(raw))};
}

QCoro::Task<SignedTransaction> TransactionSigner::prepare(ChainClient& client,
                                                          LegacyTransaction transaction,
                                                          TimeLimit limit) const {
    return prepareSigned(&client, *this, std::move(transaction), limit);
}

QCoro::Task<> TransactionSigner::send(ChainClient& client, SignedTransaction transaction,
                                      TimeLimit limit) {
    return sendSigned(&client, std::move(transaction), limit);
}

QCoro::Task<QString> TransactionSigner::sendTransaction(ChainClient& client,
                                                        LegacyTransaction transaction,
                                                        TimeLimit limit) const {
    return prepareAndSend(&client, *this, std::move(transaction), limit);
}

} // namespace cascalux::chain
