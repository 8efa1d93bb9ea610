#pragma once

namespace cascalux::incubadora {

// What the incubator's state asks of its view.
class IncubadoraView {
public:
    virtual ~IncubadoraView() = default;

    // Replaces every screen of the navigation stack, the basket screen included, with a new
    // nest screen.
    virtual void volverAlNido() = 0;
};

} // namespace cascalux::incubadora
