#pragma once

#include <chrono>

namespace cascalux::canastas {

// The waits of a basket entry; tests shorten them.
struct CanastasEntryTimings {
    // How long the checking notice stays.
    std::chrono::milliseconds verificando{1000};
    // Under the processing notice, before the transaction is sent.
    std::chrono::milliseconds antesDeEnviar{5000};
    std::chrono::milliseconds receiptBound{30000};
    std::chrono::milliseconds receiptInterval{3000};
    std::chrono::milliseconds numeroBound{30000};
    std::chrono::milliseconds numeroInterval{5000};
};

} // namespace cascalux::canastas
