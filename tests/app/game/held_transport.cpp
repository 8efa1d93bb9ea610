/*
 * Suspends each request on the closed() signal, which close() emits to make the waiting ones fail.
 */
#include "held_transport.h"

#include "platform/chain/chain_error.h"

#include <QCoroSignal>

namespace cascalux::game::testing {

QCoro::Task<chain::HttpResponse> HeldTransport::post(QByteArray, chain::TimeLimit) {
    ++waiting_;
    co_await qCoro(this, &HeldTransport::closed);
    throw chain::ChainError::closed();
}

void HeldTransport::close() {
    // Reset before the signal: waiting requests resume inside the emit, and one posted from there
    // must stay counted.
    waiting_ = 0;
    emit closed();
}

} // namespace cascalux::game::testing
