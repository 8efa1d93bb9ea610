#pragma once

#include <QString>

namespace cascalux::incubadora {

// What the incubator's state asks of its view.
class IncubadoraView {
public:
    virtual ~IncubadoraView() = default;

    // Replaces every screen of the navigation stack, the basket screen included, with a new
    // nest screen.
    virtual void volverAlNido() = 0;
    // A transient notice at the bottom of the window.
    virtual void showNotice(const QString& text) = 0;
    // The draw has come to an end the player should know of (the winner, a payout): told on the
    // desktop when the player looks elsewhere, in the screen's own words.
    virtual void avisarFinDelSorteo(const QString& titulo, const QString& texto) = 0;
};

} // namespace cascalux::incubadora
