#pragma once

#include "platform/chain/task_runner.h"

namespace cascalux::store::testing {

// Runs a task to its end in a nested event loop and returns its result or throws its failure
// (QCoro::waitFor alone would wait forever for a task that throws).
using chain::testing::runTask;

} // namespace cascalux::store::testing
