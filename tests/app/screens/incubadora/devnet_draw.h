#pragma once

#include "incubadora_harness.h"
#include "node_front.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/retry_policy.h"
#include "platform/chain/units.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace cascalux::incubadora::testing {

using chain::BigInt;

// A chain client on the running devnet, over HTTPS as the app reaches it.
std::shared_ptr<chain::ChainClient> devnetClient();

// Points the harness's incubator at the devnet's game contract, through a front that the test
// may script, with waits that suit a real node: on the built-in endpoint, or on the given URL
// of the devnet's HTTPS front with the given retry policy.
std::shared_ptr<game::testing::NodeFront>
useDevnet(IncubadoraHarness& h, QString url = {},
          chain::RetryPolicy retry = chain::RetryPolicy::none());

// scripts/devnet fill: simulated players enter until the basket holds count; false on failure.
bool fillBasket(int nido, int canasta, int count);
// scripts/devnet reject: the address refuses every payment from now on.
bool rejectPayments(const QString& address);

// The winner a draw declared, as the draw script tells it.
struct DrawnWinner {
    QString address; // lower case
    BigInt numero;
};
// scripts/devnet draw: the oracle stand-in delivers the basket's pending draw with a random word.
std::optional<DrawnWinner> drawBasket(int nido, int canasta);

// The players of the basket's current round, in their order of entry, lower case.
QCoro::Task<QStringList> basketPlayers(chain::ChainClient& client, int nido, int canasta);

// Delivers the basket's pending draw as the oracle's operator with the given word: the winner
// is the player at index word % 10. Returns the block of the draw.
QCoro::Task<quint64> deliverDraw(chain::ChainClient& client, int nido, int canasta, BigInt palabra);

// Draws a basket left full and undrawn by an earlier run, so that it can be filled again.
QCoro::Task<> settleBasket(chain::ChainClient& client, int nido, int canasta);

} // namespace cascalux::incubadora::testing
