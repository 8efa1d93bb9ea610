/*
 * Turns typed calls into ABI data for the game contract, and its answers and logs back into typed
 * values. Reads go through firstOutput(), which awaits the call and unwraps one value, except
 * jugadoresEnCanastaIfAny(), which calls the client itself to tell an empty answer apart. Logs
 * pass two stages: decoded() keeps this contract's logs of one event, then eventsOf() builds the
 * typed records; each stage drops what it can't use. Handles share parsed ABIs through one cache
 * guarded by a mutex.
 */
#include "app/game/game_contract.h"

#include "platform/chain/abi_codec.h"
#include "platform/chain/chain_error.h"

#include <QHash>
#include <QMutex>
#include <limits>

namespace cascalux::game {

using chain::AbiValue;

namespace {

// Every read below uses the handle and the client only before its first wait: the task that
// carries the answer owns what it needs.

template <typename T, typename Read>
QList<T> eventsOf(const QList<std::pair<chain::DecodedLog, chain::Log>>& decoded, Read read) {
    QList<T> events;
    for (const auto& [values, log] : decoded) {
        // The try sits inside the loop so that a misfit log costs only itself and the events after
        // it are still read.
        try {
            events.append(read(values, log));
        } catch (const std::exception&) {
            // A log whose values have other types than ours is not one of our events.
        }
    }
    return events;
}

// The first of a read's outputs.
AbiValue firstOf(const AbiValue::List& outputs, const QString& function) {
    // front() on an empty list is undefined behaviour, so an answer without outputs becomes a
    // ChainError naming the function.
    if (outputs.empty()) {
        throw chain::ChainError::badResponse(function + QStringLiteral(" returned nothing"));
    }
    return outputs.front();
}

// The ABI of each text, parsed once per run: every screen and flow builds its own handles, and
// parsing the game contract's ABI again each time holds up the UI thread.
chain::ContractAbi abiOf(const QString& json) {
    static QMutex mutex;
    static QHash<QString, chain::ContractAbi> parsed;
    // Held during the parse as well, so two threads that ask for the same new text parse it once.
    // The returned copy is made before the lock is released.
    const QMutexLocker lock(&mutex);
    const auto known = parsed.constFind(json);
    if (known != parsed.constEnd()) {
        return *known;
    }
    // If parsing throws, nothing has been inserted, and the next call with this text tries again.
    const chain::ContractAbi abi = chain::ContractAbi::fromJson(json);
    parsed.insert(json, abi);
    return abi;
}

} // namespace

qint64 toInt64(const BigInt& value, const QString& what) {
    // Compared while the value is still unbounded, before the conversion narrows it. 0 and
    // 9223372036854775807 pass; -1 and 9223372036854775808 throw.
    if (value < 0 || value > std::numeric_limits<qint64>::max()) {
        throw chain::ChainError::badResponse(what + QStringLiteral(" out of range"));
    }
    return value.convert_to<qint64>();
}

GameContract::GameContract(const QString& abiJson, const QString& address)
    : contract_(abiOf(abiJson), address) {
}

QCoro::Task<AbiValue> GameContract::firstOutput(chain::ChainClient& client, const QString& function,
                                                const AbiValue::List& arguments,
                                                chain::TimeLimit limit,
                                                std::optional<quint64> atBlock) const {
    // `function` is a reference that is read again after the wait. Callers await this method in
    // the same expression that creates the name, so the temporary lives in their frame until the
    // answer is unwrapped. `contract_` is not touched after the wait.
    const AbiValue::List outputs =
        co_await contract_.call(client, function, arguments, limit, atBlock);
    co_return firstOf(outputs, function);
}

QCoro::Task<Wei> GameContract::precioNido(chain::ChainClient& client, int nido,
                                          chain::TimeLimit limit) const {
    // firstOutput() takes the list by reference; as a local of this coroutine it stays alive until
    // the read is done.
    const AbiValue::List arguments{AbiValue(nido)};
    const AbiValue output =
        co_await firstOutput(client, QStringLiteral("precioNido"), arguments, limit);
    co_return output.toInt();
}

QCoro::Task<BigInt> GameContract::obtenerNonce(chain::ChainClient& client, const QString& jugador,
                                               chain::TimeLimit limit) const {
    const AbiValue::List arguments{AbiValue(jugador)};
    const AbiValue output =
        co_await firstOutput(client, QStringLiteral("obtenerNonce"), arguments, limit);
    co_return output.toInt();
}

QCoro::Task<bool> GameContract::hashesUsados(chain::ChainClient& client, const QByteArray& hash,
                                             chain::TimeLimit limit) const {
    const AbiValue::List arguments{AbiValue(hash)};
    const AbiValue output =
        co_await firstOutput(client, QStringLiteral("hashesUsados"), arguments, limit);
    co_return output.toBool();
}

QCoro::Task<QStringList> GameContract::obtenerJugadores(chain::ChainClient& client, int nido,
                                                        int canasta, chain::TimeLimit limit) const {
    const AbiValue::List arguments{AbiValue(nido), AbiValue(canasta)};
    const AbiValue output =
        co_await firstOutput(client, QStringLiteral("obtenerJugadores"), arguments, limit);
    QStringList jugadores;
    // The addresses keep the case the decoder gives them, while those in the event records are
    // lower-cased. Ignore case when comparing the two.
    for (const AbiValue& jugador : output.toList()) {
        jugadores.append(jugador.toText());
    }
    co_return jugadores;
}

QCoro::Task<BigInt> GameContract::jugadoresEnCanasta(chain::ChainClient& client, int nido,
                                                     int canasta, chain::TimeLimit limit) const {
    const AbiValue::List arguments{AbiValue(nido), AbiValue(canasta)};
    const AbiValue output =
        co_await firstOutput(client, QStringLiteral("jugadoresEnCanasta"), arguments, limit);
    co_return output.toInt();
}

QCoro::Task<std::optional<BigInt>>
GameContract::jugadoresEnCanastaIfAny(chain::ChainClient& client, int nido, int canasta,
                                      chain::TimeLimit limit) const {
    const QString function = QStringLiteral("jugadoresEnCanasta");
    // Taken before the wait, because the handle may be gone when the answer arrives. The decoding
    // below then needs only locals and a static function.
    const QList<chain::AbiType> outputTypes = contract_.abi().function(function).outputTypes();
    const AbiValue::List arguments{AbiValue(nido), AbiValue(canasta)};
    const QByteArray data = contract_.encodeCall(function, arguments);
    const QByteArray output = co_await client.call(address(), data, limit);
    // Tested before decoding so that "no output" stays distinct from a count of zero, which the
    // ABI encodes as 32 zero bytes.
    if (output.isEmpty()) {
        co_return std::nullopt;
    }
    co_return firstOf(chain::AbiCodec::decode(outputTypes, output), function).toInt();
}

QCoro::Task<BigInt> GameContract::numeroDeJugador(chain::ChainClient& client,
                                                  const QString& jugador, int nido, int canasta,
                                                  chain::TimeLimit limit,
                                                  std::optional<quint64> atBlock) const {
    const AbiValue::List arguments{AbiValue(jugador), AbiValue(nido), AbiValue(canasta)};
    const AbiValue output =
        co_await firstOutput(client, QStringLiteral("numeroDeJugador"), arguments, limit, atBlock);
    co_return output.toInt();
}

QByteArray GameContract::encodePagarEntrada(int nido, const QByteArray& hashSeguro,
                                            const BigInt& nonce) const {
    // The values carry no names, so their order must be that of the function's inputs in the ABI.
    return contract_.encodeCall(QStringLiteral("pagarEntrada"),
                                {AbiValue(nido), AbiValue(hashSeguro), AbiValue(nonce)});
}

QByteArray GameContract::encodeEntrarCanasta(const QString& userId, const QByteArray& firma,
                                             const QByteArray& hashPago, int nido,
                                             int canasta) const {
    // `nido` and `canasta` are both plain ints at the end of the list; the compiler would not
    // notice if they were swapped.
    return contract_.encodeCall(
        QStringLiteral("entrarCanasta"),
        {AbiValue(userId), AbiValue(firma), AbiValue(hashPago), AbiValue(nido), AbiValue(canasta)});
}

QString GameContract::hashGeneradoTopic() const {
    return contract_.eventTopic(QStringLiteral("HashGenerado"));
}

QString GameContract::ganadorDeclaradoTopic() const {
    return contract_.eventTopic(QStringLiteral("GanadorDeclarado"));
}

QString GameContract::pagoFallidoTopic() const {
    return contract_.eventTopic(QStringLiteral("PagoFallido"));
}

QString GameContract::reembolsadoTopic() const {
    return contract_.eventTopic(QStringLiteral("Reembolsado"));
}

chain::LogFilter GameContract::hashGeneradoFilter(const QString& jugador) const {
    // Only the payer is fixed here. The nest is compared after decoding, in paymentHashOf().
    return contract_.eventFilter(QStringLiteral("HashGenerado"), {AbiValue(jugador)});
}

QList<chain::LogFilter> GameContract::payoutFilters(const QString& address) const {
    // One list serves all three events because each has nest, basket and address as its first
    // three values, the order in which the readers below take them. The empty places match any
    // nest and basket.
    const QList<std::optional<AbiValue>> anyBasketOf{std::nullopt, std::nullopt, AbiValue(address)};
    QList<chain::LogFilter> filters;
    // Each event has its own topic 0, so the result is three filters, one per event.
    for (const QString& event : {QStringLiteral("GanadorDeclarado"), QStringLiteral("Reembolsado"),
                                 QStringLiteral("PagoFallido")}) {
        filters.append(contract_.eventFilter(event, anyBasketOf));
    }
    return filters;
}

QList<std::pair<chain::DecodedLog, chain::Log>>
GameContract::decoded(const QString& event, const QList<chain::Log>& logs) const {
    const QString topic = contract_.eventTopic(event);
    QList<std::pair<chain::DecodedLog, chain::Log>> found;
    for (const chain::Log& log : logs) {
        // The empty check must come before first(), since a log may have no topics at all. Case is
        // ignored because hexadecimal digits mean the same in either case, and addresses are often
        // written in mixed case as a checksum.
        if (log.address.compare(address(), Qt::CaseInsensitive) != 0 || log.topics.isEmpty() ||
            log.topics.first().compare(topic, Qt::CaseInsensitive) != 0) {
            continue;
        }
        // A matching topic 0 does not prove that the log fits: it is a hash of the event's name
        // and parameter types and says nothing of which parameters are indexed. Only a ChainError
        // skips the log; any other exception reaches the caller.
        try {
            found.append({contract_.decodeLog(event, log), log});
        } catch (const chain::ChainError&) {
            // Not decodable with our ABI: not an event we can use.
        }
    }
    return found;
}

QList<HashGenerado> GameContract::hashGenerados(const QList<chain::Log>& logs) const {
    return eventsOf<HashGenerado>(
        decoded(QStringLiteral("HashGenerado"), logs),
        [](const chain::DecodedLog& v, const chain::Log& log) {
            // The address is lower-cased so that paymentHashOf() can compare it with ==. toHex()
            // gives lower-case digits without a prefix, so "0x" is added: 32 bytes become 66
            // characters.
            return HashGenerado{
                v.values.at(0).toText().toLower(), v.values.at(1).toInt(),
                QStringLiteral("0x") + QString::fromLatin1(v.values.at(2).toBytes().toHex()), log};
        });
}

std::optional<QString> GameContract::paymentHashOf(const QList<chain::Log>& logs,
                                                   const QString& transactionHash,
                                                   const QString& payer, int nido) const {
    for (const HashGenerado& event : hashGenerados(logs)) {
        // Payer and nest alone are not enough, since the same player may have paid for the same
        // nest in another transaction among the logs. The payer is lowered to match the stored
        // form: "0xAB..." is compared as "0xab...".
        if (event.log.transactionHash.compare(transactionHash, Qt::CaseInsensitive) == 0 &&
            event.jugador == payer.toLower() && event.nido == nido) {
            return event.hashPago;
        }
    }
    return std::nullopt;
}

QList<GanadorDeclarado> GameContract::ganadoresDeclarados(const QList<chain::Log>& logs) const {
    return eventsOf<GanadorDeclarado>(
        decoded(QStringLiteral("GanadorDeclarado"), logs),
        [](const chain::DecodedLog& v, const chain::Log& log) {
            // Positions follow the event's parameters: nest, basket, address, number. They must
            // change together with the ABI.
            return GanadorDeclarado{v.values.at(0).toInt(), v.values.at(1).toInt(),
                                    v.values.at(2).toText().toLower(), v.values.at(3).toInt(), log};
        });
}

QList<PagoFallido> GameContract::pagosFallidos(const QList<chain::Log>& logs) const {
    return eventsOf<PagoFallido>(
        decoded(QStringLiteral("PagoFallido"), logs),
        [](const chain::DecodedLog& v, const chain::Log& log) {
            // Same positions as in GanadorDeclarado, but the fourth value is an amount in wei.
            return PagoFallido{v.values.at(0).toInt(), v.values.at(1).toInt(),
                               v.values.at(2).toText().toLower(), v.values.at(3).toInt(), log};
        });
}

QList<Reembolsado> GameContract::reembolsos(const QList<chain::Log>& logs) const {
    // Repeated logs are not merged: the same log given twice makes two records, and the log kept
    // in each lets a caller tell them apart.
    return eventsOf<Reembolsado>(
        decoded(QStringLiteral("Reembolsado"), logs),
        [](const chain::DecodedLog& v, const chain::Log& log) {
            return Reembolsado{v.values.at(0).toInt(), v.values.at(1).toInt(),
                               v.values.at(2).toText().toLower(), v.values.at(3).toInt(), log};
        });
}

} // namespace cascalux::game
