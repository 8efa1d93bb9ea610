/*
 * Runs health checks over the listed endpoints and turns repeated read failures into one
 * suggestion. Results gather in results_ as they arrive, and marca() and suggest() both work from
 * them. A failure that comes before there are finished results sets suggestWhenChecked_, and
 * checkFinished() then makes the suggestion.
 */
#include "app/screens/nido/rpc_health.h"

#include "app/game/game_constants.h"
#include "app/game/spend_in_flight.h"

#include <QStringList>
#include <utility>

namespace cascalux::nido {

RpcHealth::RpcHealth(Sources sources, std::shared_ptr<game::ReadFailures> readFailures,
                     game::EndpointHealthLimits limits)
    : sources_(std::move(sources))
    , readFailures_(std::move(readFailures))
    , limits_(limits) {
}

void RpcHealth::probarRpcs() {
    if (probando()) {
        return;
    }
    QStringList urls;
    for (const RpcEntry& entry : sources_.rpcList()) {
        urls << entry.url;
    }
    // Old results go first, so marks from two checks are not mixed; endpoints have no mark until
    // their new result comes.
    results_.clear();
    // A check still on its way when this one starts ends here, with its clients.
    check_ = std::make_unique<game::EndpointHealthCheck>(
        sources_.chainFactory, sources_.contractAddress, game::kChainId, limits_);
    check_->start(
        urls, [this](const game::EndpointHealth& health) { checked(health); },
        [this] { checkFinished(); });
    sources_.changed();
}

QString RpcHealth::marca(const QString& url) const {
    // The highest block is worked out anew on each call, so an endpoint's mark can change when a
    // later result reports a higher one.
    const quint64 highest = game::highestBlock(results_, game::kChainId);
    for (const game::EndpointHealth& health : results_) {
        if (health.url == url) {
            return game::healthMarkText(game::healthMark(health, game::kChainId, highest, limits_),
                                        health);
        }
    }
    return {};
}

void RpcHealth::lecturaCorrecta(const QString& url) {
    readFailures_->succeeded(url);
}

void RpcHealth::lecturaFallida(const QString& url, const std::exception_ptr& failure) {
    readFailures_->failed(url, failure);
    // The failure is counted before this test, so the current one can be the one that makes the
    // offer due. Endpoints not in use are counted but lead to no offer.
    if (url != sources_.selectedRpcUrl() || !readFailures_->offerDue(url)) {
        return;
    }
    readFailures_->offered(url);
    if (results_.isEmpty() || probando()) {
        // If a check is already running, probarRpcs() returns at once and the flag makes that
        // check end in a suggestion.
        suggestWhenChecked_ = true;
        probarRpcs();
        return;
    }
    suggest();
}

void RpcHealth::olvidarSugerencia() {
    sugerencia_.reset();
    sources_.changed();
}

void RpcHealth::checked(const game::EndpointHealth& health) {
    results_.append(health);
    sources_.changed();
}

void RpcHealth::checkFinished() {
    // Reads and clears the flag together, so a later check started by the player does not suggest
    // anything.
    if (std::exchange(suggestWhenChecked_, false)) {
        suggest();
    }
    sources_.changed();
}

void RpcHealth::suggest() {
    // A payment or an entry on its way keeps its endpoint: the offer lapses.
    if (game::SpendInFlight::any()) {
        return;
    }
    const std::optional<QString> healthiest =
        game::healthiestEndpoint(results_, game::kChainId, sources_.selectedRpcUrl(), limits_);
    // The list is read again because an entry may have been deleted since the check; this also
    // supplies the chain ID, which the result's URL lacks.
    for (const RpcEntry& entry : sources_.rpcList()) {
        if (healthiest && entry.url == *healthiest) {
            sugerencia_ = entry;
            sources_.changed();
            return;
        }
    }
    sources_.notice(
        QStringLiteral("⚠️ Tu RPC no responde y ningún otro de la lista está sano ahora."));
}

} // namespace cascalux::nido
