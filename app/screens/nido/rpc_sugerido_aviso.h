#pragma once

#include "app/ui/box.h"

#include <functional>

namespace cascalux::nido {

// The notice that the endpoint in use keeps failing, with the healthiest endpoint of the last
// check: "🔀 Cambiar a este RPC" switches to it, "✕" puts the notice away.
class RpcSugeridoAviso : public ui::Box {
    Q_OBJECT

public:
    RpcSugeridoAviso(const QString& url, const QString& marca, std::function<void()> cambiar,
                     std::function<void()> cerrar, QWidget* parent = nullptr);
};

} // namespace cascalux::nido
