/*
 * Turns probe results into a mark, its label and a choice of replacement endpoint. healthMark
 * returns at the first problem it finds, testing from the worst mark down, and the enum runs from
 * best to worst, so marks compare with < and >. Lag is relative to the group: healthiestEndpoint
 * finds the highest block first and then marks each endpoint against it. Nothing here keeps state
 * or sends requests.
 */
#include "app/game/endpoint_health.h"

#include <algorithm>

namespace cascalux::game {

HealthMark healthMark(const EndpointHealth& health, quint64 wantedChainId, quint64 highestBlock,
                      const EndpointHealthLimits& limits) {
    if (!health.chainId) {
        return HealthMark::SinRespuesta;
    }
    if (*health.chainId != wantedChainId) {
        return HealthMark::OtraRed;
    }
    // An empty optional is not equal to false, so a probe that never ran does not earn this mark.
    if (health.servesLogs == false) {
        return HealthMark::SinGetLogs;
    }
    if (health.keepsFilters == false) {
        return HealthMark::SinFiltros;
    }
    // Adding on the left avoids unsigned wrap-around from a subtraction. With lagBlocks 20 and a
    // highest block of 1000, 980 still passes and 979 lags.
    if (health.latestBlock && *health.latestBlock + limits.lagBlocks < highestBlock) {
        return HealthMark::Atrasado;
    }
    if (health.timedOut || !health.latency || *health.latency > limits.slow) {
        return HealthMark::Lento;
    }
    return HealthMark::Sano;
}

QString healthMarkText(HealthMark mark, const EndpointHealth& health) {
    switch (mark) {
    case HealthMark::Sano:
        return QStringLiteral("🟢 %1 ms").arg(health.latency ? health.latency->count() : 0);
    case HealthMark::Lento:
        return QStringLiteral("🟡 lento");
    case HealthMark::Atrasado:
        return QStringLiteral("⚠️ atrasado");
    case HealthMark::SinFiltros:
        return QStringLiteral("⚠️ sin filtros");
    case HealthMark::SinGetLogs:
        return QStringLiteral("⚠️ sin eth_getLogs");
    case HealthMark::OtraRed:
        return QStringLiteral("⚠️ otra red");
    case HealthMark::SinRespuesta:
        break;
    }
    return QStringLiteral("🔴 sin respuesta");
}

quint64 highestBlock(const QList<EndpointHealth>& checked, quint64 wantedChainId) {
    quint64 highest = 0;
    for (const EndpointHealth& health : checked) {
        // Heights of other chains are left out, since they would make good endpoints look behind.
        if (health.chainId == wantedChainId && health.latestBlock) {
            highest = std::max(highest, *health.latestBlock);
        }
    }
    return highest;
}

std::optional<QString> healthiestEndpoint(const QList<EndpointHealth>& checked,
                                          quint64 wantedChainId, const QString& inUse,
                                          const EndpointHealthLimits& limits) {
    const quint64 highest = highestBlock(checked, wantedChainId);
    const EndpointHealth* best = nullptr;
    HealthMark bestMark = HealthMark::SinRespuesta;
    for (const EndpointHealth& health : checked) {
        const HealthMark mark = healthMark(health, wantedChainId, highest, limits);
        // The endpoint in use is no candidate, yet its block has already counted towards highest.
        if (health.url == inUse || mark > HealthMark::Lento) {
            continue;
        }
        // The mark decides before the latency: Sano at 1400 ms beats a Lento that answered in 200
        // ms but timed out later. A missing latency ranks as the full time bound, and a tie keeps
        // the earlier entry.
        const bool better = !best || mark < bestMark ||
                            (mark == bestMark && health.latency.value_or(limits.perEndpoint) <
                                                     best->latency.value_or(limits.perEndpoint));
        if (better) {
            best = &health;
            bestMark = mark;
        }
    }
    return best ? std::optional<QString>(best->url) : std::nullopt;
}

} // namespace cascalux::game
