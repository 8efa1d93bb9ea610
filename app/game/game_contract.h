#pragma once

#include "app/game/game_events.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/contract.h"
#include "platform/chain/receipt.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace cascalux::game {

// A count or a number read from the contract, as the screens keep them. Throws ChainError
// (BadResponse, naming `what`) when it does not fit.
qint64 toInt64(const BigInt& value, const QString& what);

// The game contract: its ABI bound to its address, with typed reads, call encoders and event
// decoders. Cheap to copy. A read may outlive the handle and the client it was made with: it
// then fails with the client's Closed error and touches neither.
class GameContract {
public:
    // Throws ChainError (Abi, InvalidArgument) for an ABI text or an address that can't be used.
    GameContract(const QString& abiJson, const QString& address);

    const QString& address() const { return contract_.address(); }

    // Reads: the first output of each function, typed.
    QCoro::Task<Wei> precioNido(chain::ChainClient& client, int nido,
                                chain::TimeLimit limit = {}) const;
    QCoro::Task<BigInt> obtenerNonce(chain::ChainClient& client, const QString& jugador,
                                     chain::TimeLimit limit = {}) const;
    // hash: the 32 bytes of a payment hash.
    QCoro::Task<bool> hashesUsados(chain::ChainClient& client, const QByteArray& hash,
                                   chain::TimeLimit limit = {}) const;
    QCoro::Task<QStringList> obtenerJugadores(chain::ChainClient& client, int nido, int canasta,
                                              chain::TimeLimit limit = {}) const;
    QCoro::Task<BigInt> jugadoresEnCanasta(chain::ChainClient& client, int nido, int canasta,
                                           chain::TimeLimit limit = {}) const;
    // The same read, or nothing when the node's answer carries no output at all ("0x").
    QCoro::Task<std::optional<BigInt>> jugadoresEnCanastaIfAny(chain::ChainClient& client, int nido,
                                                               int canasta,
                                                               chain::TimeLimit limit = {}) const;
    // 0 while the player is not in the basket's current round; read at the block given, else at
    // the latest.
    QCoro::Task<BigInt> numeroDeJugador(chain::ChainClient& client, const QString& jugador,
                                        int nido, int canasta, chain::TimeLimit limit = {},
                                        std::optional<quint64> atBlock = {}) const;

    // Call data of the two transactions.
    QByteArray encodePagarEntrada(int nido, const QByteArray& hashSeguro,
                                  const BigInt& nonce) const;
    QByteArray encodeEntrarCanasta(const QString& userId, const QByteArray& firma,
                                   const QByteArray& hashPago, int nido, int canasta) const;

    // Topic 0 of each event, for log filters.
    QString hashGeneradoTopic() const;
    QString ganadorDeclaradoTopic() const;
    QString pagoFallidoTopic() const;
    QString reembolsadoTopic() const;
    // The HashGenerado logs of this contract whose payer (indexed) is the address; no block range.
    chain::LogFilter hashGeneradoFilter(const QString& jugador) const;
    // The GanadorDeclarado, Reembolsado and PagoFallido logs of this contract whose address
    // (their third indexed value) is the given one, of any nest and basket; no block range.
    QList<chain::LogFilter> payoutFilters(const QString& address) const;

    // The events of this contract among the logs, in their order. Logs of other contracts,
    // other events, and logs that don't decode are left out.
    QList<HashGenerado> hashGenerados(const QList<chain::Log>& logs) const;
    QList<GanadorDeclarado> ganadoresDeclarados(const QList<chain::Log>& logs) const;
    QList<PagoFallido> pagosFallidos(const QList<chain::Log>& logs) const;
    QList<Reembolsado> reembolsos(const QList<chain::Log>& logs) const;
    // The payment hash of the HashGenerado that the transaction emitted for the payer and nest,
    // if any among the logs: a payment takes its own event only.
    std::optional<QString> paymentHashOf(const QList<chain::Log>& logs,
                                         const QString& transactionHash, const QString& payer,
                                         int nido) const;

private:
    // The logs of this contract whose topic 0 is the event's, decoded; undecodable ones skipped.
    QList<std::pair<chain::DecodedLog, chain::Log>> decoded(const QString& event,
                                                            const QList<chain::Log>& logs) const;
    QCoro::Task<chain::AbiValue> firstOutput(chain::ChainClient& client, const QString& function,
                                             const chain::AbiValue::List& arguments,
                                             chain::TimeLimit limit,
                                             std::optional<quint64> atBlock = {}) const;

    chain::Contract contract_;
};

} // namespace cascalux::game
