#pragma once

#include "app/screens/nido/nido_dependencies.h"
#include "node_front.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace cascalux::nido::testing {

// The client that the kill tests start and kill: the test executable run again with
// kKilledClientArgument, then the flow, the kill path (see KillSwitch), the preferences file and
// the flow's own values:
//   wallet                             generates the wallet;
//   payment                            pays nest 1;
//   entry <basket> <payment hash>      enters the basket of nest kBasketNest;
//   withdrawal <destination>           withdraws kWithdrawalWei to the destination.
// The flows run on the real secure store (keyringStore()) and the devnet. Each says
// "SENT <transaction hash>" once the node took its transaction, and dies on the kill path; a flow
// that ends alive returns 3.
inline const QString kKilledClientArgument = QStringLiteral("--killed-client");
inline constexpr int kBasketNest = 3;
inline constexpr qint64 kWithdrawalWei = 100000000000000000; // 0.1 BNB

int runKilledClient(const QStringList& arguments);

// The secure store of the kill tests: the keyring under a service of their own.
std::shared_ptr<store::SecureStore> keyringStore();

// The nest screen's state on the devnet with the given stores and short waits; each node front
// is handed to armFront, when given, before its first request.
NidoDependencies
devnetNestDependencies(std::shared_ptr<store::SecureStore> secureStore,
                       std::shared_ptr<store::Preferences> preferences,
                       std::function<void(game::testing::NodeFront&)> armFront = {});

} // namespace cascalux::nido::testing
