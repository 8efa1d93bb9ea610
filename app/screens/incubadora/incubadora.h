#pragma once

#include "app/screens/incubadora/incubadora_args.h"
#include "app/screens/incubadora/incubadora_dependencies.h"
#include "app/screens/incubadora/incubadora_dialogs.h"
#include "app/screens/incubadora/incubadora_view.h"
#include "app/ui/back_interceptor.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace cascalux::ui {
class LottieView;
class ScrollPage;
} // namespace cascalux::ui

namespace cascalux::incubadora {

class IncubadoraOverlay;
class IncubadoraState;

// The incubator screen: follows the basket's draw from the player's entry to the winner and
// the payouts, then leaves for a new nest screen. Under its two-line top bar one scrolling list
// is rebuilt from the state after every change (the scroll position and the running phase
// animation stay); the "¡Ya estás participando!" overlay lies over it while the state asks.
// Every back request asks "¿Quieres salir?" first.
class Incubadora : public QWidget, public IncubadoraView, public ui::BackInterceptor {
    Q_OBJECT

public:
    // The screen of the app, on its chain client, preferences and nest screen.
    explicit Incubadora(IncubadoraArgs args, QWidget* parent = nullptr);
    Incubadora(IncubadoraArgs args, IncubadoraDependencies dependencies, QWidget* parent);
    // Ends the state first, cut off from the view, then the widgets.
    ~Incubadora() override;

    IncubadoraState& state() const { return *state_; }

    void volverAlNido() override;
    void showNotice(const QString& text) override;
    void avisarFinDelSorteo(const QString& titulo, const QString& texto) override;
    // Keeps the screen and asks whether to leave; only "Salir" leaves.
    bool allowBack() override;

private:
    void render();
    // The running phase's animation: the one on show when it is the same file.
    QWidget* animacion(const QString& assetPath);
    QCoro::Task<> preguntarSalida();

    std::function<QWidget*()> nidoScreen_;
    std::shared_ptr<ui::DesktopNotifier> notifier_;
    std::shared_ptr<store::Preferences> preferences_;
    QString assetsDirectory_;
    IncubadoraDialogs dialogs_;
    std::unique_ptr<IncubadoraState> state_;
    ui::ScrollPage* page_;
    IncubadoraOverlay* overlay_ = nullptr;
    QPointer<ui::LottieView> animacion_;
};

} // namespace cascalux::incubadora
