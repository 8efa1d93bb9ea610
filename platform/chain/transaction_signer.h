#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/legacy_transaction.h"
#include "platform/chain/signing_guard.h"
#include "platform/crypto/private_key.h"

#include <QCoroTask>

namespace cascalux::chain {

// A signed transaction, ready to send.
struct SignedTransaction {
    QByteArray raw; // the signed transaction's RLP, as sent to the node
    QString hash;   // Keccak-256 of raw: "0x" + 64 lower-case hex digits
};

// Signs legacy EIP-155 transactions with one key for one chain ID and sends them. Nothing is
// signed that its SigningGuard refuses (a ChainError of kind Refused).
//
// Flows call prepare(), keep the hash, then send(): the hash is known even when the send fails
// or times out, so the transaction can still be looked for.
class TransactionSigner {
public:
    TransactionSigner(crypto::PrivateKey key, quint64 chainId, SigningGuard guard = SigningGuard());

    // The sender: the key's address.
    QString address() const { return key_.address(); }
    quint64 chainId() const { return chainId_; }
    const SigningGuard& guard() const { return guard_; }

    // Signs the transaction as it is, nonce included, once the guard's fee checks pass. Asks
    // nothing of the node: prepare() also checks the endpoint's chain.
    SignedTransaction sign(const LegacyTransaction& transaction) const;

    // Checks the fees, checks that the endpoint is on this signer's chain (eth_chainId), fills
    // in the sender's next nonce (pending transactions counted; the transaction's own nonce is
    // ignored) and signs. Sends nothing. Each request is bounded by limit.
    QCoro::Task<SignedTransaction> prepare(ChainClient& client, LegacyTransaction transaction,
                                           TimeLimit limit = {}) const;

    // Sends a signed transaction (eth_sendRawTransaction). Throws ChainError (BadResponse) when
    // the node reports another hash than the transaction's.
    static QCoro::Task<> send(ChainClient& client, SignedTransaction transaction,
                              TimeLimit limit = {});

    // prepare() then send(); returns the transaction hash.
    QCoro::Task<QString> sendTransaction(ChainClient& client, LegacyTransaction transaction,
                                         TimeLimit limit = {}) const;

private:
    crypto::PrivateKey key_;
    quint64 chainId_;
    SigningGuard guard_;
};

} // namespace cascalux::chain
