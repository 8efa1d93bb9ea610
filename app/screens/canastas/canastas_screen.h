#pragma once

#include "app/screens/canastas/canastas_args.h"

#include <QWidget>

namespace cascalux::canastas {

// The basket screen, pushed above the nest screen with the values it plays with. For now it
// shows those values; its back arrow returns to the nest screen.
class CanastasScreen : public QWidget {
    Q_OBJECT

public:
    explicit CanastasScreen(CanastasArgs args, QWidget* parent = nullptr);

    const CanastasArgs& args() const { return args_; }

private:
    CanastasArgs args_;
};

} // namespace cascalux::canastas
