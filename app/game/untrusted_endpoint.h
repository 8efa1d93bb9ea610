#pragma once

#include "app/game/failure_table.h"

#include <QString>

namespace cascalux::game {

// What the player is told when an endpoint's certificate was refused (self-signed, expired,
// made for another host): the chain client sent it nothing.
extern const QString kUntrustedEndpointNotice;

// The failure-table row for such an endpoint. Flows put it before their connection rows, which
// would otherwise take the failure for a network fault.
FailureRow untrustedEndpointRow();

} // namespace cascalux::game
