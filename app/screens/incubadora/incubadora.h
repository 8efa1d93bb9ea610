#pragma once

#include "app/screens/incubadora/incubadora_args.h"
#include "app/screens/incubadora/incubadora_dependencies.h"
#include "app/screens/incubadora/incubadora_view.h"

#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class QLabel;

namespace cascalux::incubadora {

class IncubadoraState;

// The incubator screen: follows the basket's draw from the player's entry to the winner and
// the payouts, then leaves for a new nest screen. For now a plain view: the title and the
// state's lines as text.
class Incubadora : public QWidget, public IncubadoraView {
    Q_OBJECT

public:
    // The screen of the app, on its chain client, preferences and nest screen.
    explicit Incubadora(IncubadoraArgs args, QWidget* parent = nullptr);
    Incubadora(IncubadoraArgs args, IncubadoraDependencies dependencies, QWidget* parent);
    // Ends the state first, cut off from the view, then the widgets.
    ~Incubadora() override;

    IncubadoraState& state() const { return *state_; }

    void volverAlNido() override;

private:
    void render();

    std::function<QWidget*()> nidoScreen_;
    std::unique_ptr<IncubadoraState> state_;
    QLabel* lines_;
};

// The screen's lines for the state, top to bottom: the main block, the draw's status, the
// payout message, then the player's card or the winner card with the exit countdown.
QStringList incubadoraLines(const IncubadoraState& state);
// Minutes and seconds, two digits each: 01:00 down to 00:01.
QString formatDurationHMS(std::chrono::seconds duration);

} // namespace cascalux::incubadora
