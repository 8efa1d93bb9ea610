#pragma once

#include <QtGlobal>
#include <chrono>

namespace cascalux::incubadora {

// The counts the player sees, in seconds of the screen's tick.
inline constexpr int kSegundosFase = 60;
inline constexpr int kSegundosEntreConsultas = 30;
inline constexpr int kSegundosSalida = 10;
inline constexpr int kSegundosSalidaConMensaje = 30;
// The widest block range asked of eth_getLogs at once: public endpoints refuse wider ones.
inline constexpr quint64 kMaxLogSpan = 5000;

// The incubator's waits. Tests shorten them so that a whole draw runs in milliseconds; the
// counts above stay as they are, so the screen shows the same numbers.
struct IncubadoraTimings {
    // One second of the phases, the poll countdown and the exit countdown.
    std::chrono::milliseconds tick{1000};
    // Between participant reads.
    std::chrono::milliseconds pollPeriod{30000};
    // Before the first fallback winner search, and after each one that found nothing.
    std::chrono::milliseconds fallbackWait{30000};
    // Between the two attempts of a chain read.
    std::chrono::milliseconds retryPause{2000};
    // How often the live winner subscription asks the node for new logs.
    std::chrono::milliseconds filterPoll{2000};
    // The bound of every request to the node.
    std::chrono::milliseconds requestLimit{15000};
};

} // namespace cascalux::incubadora
