/*
 * Keeps a run of failed reads for each endpoint URL and turns it into a yes or no on offering
 * another endpoint. Spends in flight silence both the counting and the offer.
 */
#include "app/game/read_failures.h"

#include "app/game/spend_in_flight.h"
#include "platform/chain/chain_error.h"

namespace cascalux::game {

namespace {

bool saysUnwell(const std::exception_ptr& failure) {
    using Kind = chain::ChainError::Kind;
    // An exception_ptr reveals its type only by rethrowing; it must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (const chain::ChainError& error) {
        return error.kind() == Kind::Timeout || error.kind() == Kind::TooManyRequests ||
               error.kind() == Kind::Socket || error.kind() == Kind::ConnectionClosed;
    } catch (...) {
        return false;
    }
}

} // namespace

ReadFailures::ReadFailures(int threshold)
    : threshold_(threshold) {
}

std::shared_ptr<ReadFailures> ReadFailures::session() {
    static const auto shared = std::make_shared<ReadFailures>();
    return shared;
}

void ReadFailures::succeeded(const QString& url) {
    inARow_.remove(url);
}

void ReadFailures::failed(const QString& url, const std::exception_ptr& failure) {
    if (!SpendInFlight::any() && saysUnwell(failure)) {
        ++inARow_[url];
    }
}

// With a threshold of 3, the third counted failure makes this true until offered() records the
// URL, which a later success does not undo.
bool ReadFailures::offerDue(const QString& url) const {
    return inARow(url) >= threshold_ && !offered_.contains(url) && !SpendInFlight::any();
}

} // namespace cascalux::game
