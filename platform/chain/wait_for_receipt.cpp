/*
 * Polls a client for a transaction's receipt until one arrives, the time runs out or the client
 * goes away. The public function only turns the client reference into a guarded pointer and hands
 * over to a coroutine, which loops over request and pause; a helper decides which failed requests
 * end the loop.
 */
#include "platform/chain/wait_for_receipt.h"

#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QtDebug>

namespace cascalux::chain {

namespace {

using std::chrono::milliseconds;

// A request still gets a moment when the wait is about to end.
constexpr milliseconds shortestRequest{1};

// A failed request ends the wait unless the caller wants it retried; a closed client ends it
// anyway.
void endUnlessRetried(const ChainError& error, FailedPoll failedPoll) {
    if (failedPoll == FailedPoll::EndsTheWait || error.kind() == ChainError::Kind::Closed) {
        throw error;
    }
    qDebug().noquote() << "Receipt request failed, asking again:" << error.text();
}

// Arguments are taken by value because the coroutine lives on after the call that started it. The
// QPointer turns null when the client is destroyed.
QCoro::Task<Receipt> pollForReceipt(QPointer<ChainClient> client, QString hash,
                                    milliseconds interval, milliseconds timeout, Sleep sleep,
                                    FailedPoll failedPoll) {
    const QDeadlineTimer deadline(timeout);
    hash = checkedHash(hash);
    for (;;) {
        // Tested on each round, since the client may have been destroyed during the pause.
        if (!client) {
            throw ChainError::closed();
        }
        if (deadline.hasExpired()) {
            throw ChainError::noReceipt(hash, timeout);
        }
        // Cutting to whole milliseconds can leave 0: with 0.4 ms to go the request gets 1 ms.
        const milliseconds left =
            std::max(shortestRequest,
                     std::chrono::duration_cast<milliseconds>(deadline.remainingTimeAsDuration()));
        try {
            if (auto receipt = co_await client->getTransactionReceipt(hash, left)) {
                co_return std::move(*receipt);
            }
        } catch (const ChainError& error) {
            endUnlessRetried(error, failedPoll);
        }
        co_await sleep(interval);
    }
}

} // namespace

QCoro::Task<Receipt> waitForReceipt(ChainClient& client, QString transactionHash,
                                    milliseconds interval, milliseconds timeout, Sleep sleep,
                                    FailedPoll failedPoll) {
    return pollForReceipt(&client, std::move(transactionHash), interval, timeout, std::move(sleep),
                          failedPoll);
}

} // namespace cascalux::chain
