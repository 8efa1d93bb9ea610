#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>

namespace cascalux::game {

// The bounds and thresholds of an endpoint check; tests shorten them.
struct EndpointHealthLimits {
    // The whole check of one endpoint: every request shares it.
    std::chrono::milliseconds perEndpoint{8000};
    // A round trip above this reads as slow.
    std::chrono::milliseconds slow{1500};
    // More blocks than this behind the highest block seen reads as lagging.
    quint64 lagBlocks = 20;
    // The eth_getLogs probe asks for the logs of the last blocks up to this many.
    quint64 logRangeBlocks = 10;
};

// What one endpoint answered to a check. A probe the check did not reach stays empty.
struct EndpointHealth {
    explicit EndpointHealth(QString endpointUrl = {})
        : url(std::move(endpointUrl)) {}

    QString url;
    std::optional<quint64> chainId;
    std::optional<quint64> latestBlock;
    // The round trip of eth_chainId, once the connection stood.
    std::optional<std::chrono::milliseconds> latency;
    // eth_getLogs over a small range answered.
    std::optional<bool> servesLogs;
    // A log filter installed by eth_newFilter answered eth_getFilterChanges.
    std::optional<bool> keepsFilters;
    // The check's time ran out before every probe had its answer.
    bool timedOut = false;
};

// The mark of an endpoint in the chooser, the best first.
enum class HealthMark { Sano, Lento, Atrasado, SinFiltros, SinGetLogs, OtraRed, SinRespuesta };

// The mark of the endpoint among the others checked with it: highestBlock is the highest block
// that an endpoint of the wanted chain reported.
HealthMark healthMark(const EndpointHealth& health, quint64 wantedChainId, quint64 highestBlock,
                      const EndpointHealthLimits& limits);

// "🟢 84 ms", "🟡 lento", "🔴 sin respuesta", "⚠️ otra red", ...
QString healthMarkText(HealthMark mark, const EndpointHealth& health);

// The highest block that an endpoint of the wanted chain reported; 0 when none did.
quint64 highestBlock(const QList<EndpointHealth>& checked, quint64 wantedChainId);

// The endpoint to switch to: the best mark, then the shortest round trip, among those marked
// Sano or Lento, leaving out the URL in use. Nothing when none is fit.
std::optional<QString> healthiestEndpoint(const QList<EndpointHealth>& checked,
                                          quint64 wantedChainId, const QString& inUse,
                                          const EndpointHealthLimits& limits);

} // namespace cascalux::game
