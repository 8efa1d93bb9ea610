/*
 * Finds the rounds a wallet is playing by asking the contract for its player number in each basket
 * of each nest, and merges them into the stored record. The search only reads the chain and
 * returns a list; recordDrawsFound then saves the entries that the record lacks.
 */
#include "app/screens/nido/draws_on_chain.h"

#include "app/game/game_constants.h"
#include "platform/chain/chain_error.h"

#include <algorithm>

namespace cascalux::nido {

QCoro::Task<QList<game::DrawInProgress>>
findDrawsInProgress(std::shared_ptr<chain::ChainClient> client, game::GameContract contract,
                    QString address, chain::TimeLimit limit) {
    if (!client) {
        throw chain::ChainError::closed();
    }
    // Every read is made at this one block, so a round that ends meanwhile is not mistaken for
    // the next one.
    const quint64 block = co_await client->blockNumber(limit);
    QList<game::DrawInProgress> draws;
    for (int nido = game::kFirstNido; nido <= game::kLastNido; ++nido) {
        for (int canasta = game::kFirstCanasta; canasta <= game::kLastCanasta; ++canasta) {
            const chain::BigInt numero =
                co_await contract.numeroDeJugador(*client, address, nido, canasta, limit, block);
            // A number of zero or less is taken as the wallet not being in this basket's round.
            if (numero <= 0) {
                continue;
            }
            game::DrawInProgress draw;
            draw.nido = nido;
            draw.canasta = canasta;
            draw.numeroJugador = game::toInt64(numero, QStringLiteral("numeroDeJugador"));
            draw.bloqueEntrada = block;
            // Contract and wallet are kept in lower case, because recordDrawsFound compares the
            // wallet address as exact text.
            draw.contract = contract.address().toLower();
            draw.playerAddress = address.toLower();
            draws.append(draw);
        }
    }
    co_return draws;
}

void recordDrawsFound(game::DrawRecord& record, const QString& contract,
                      const QList<game::DrawInProgress>& found) {
    // Read once before the loop, so entries saved below are not compared with later ones; the
    // search above yields each nest and basket at most once.
    const QList<game::DrawInProgress> recorded = record.draws(contract);
    for (const game::DrawInProgress& draw : found) {
        const bool sameRound =
            std::any_of(recorded.begin(), recorded.end(), [&](const game::DrawInProgress& kept) {
                return kept.nido == draw.nido && kept.canasta == draw.canasta &&
                       kept.numeroJugador == draw.numeroJugador &&
                       kept.playerAddress == draw.playerAddress;
            });
        if (!sameRound) {
            record.save(draw);
        }
    }
}

} // namespace cascalux::nido
