#pragma once

#include "app/game/lifetime.h"
#include "app/screens/canastas/canastas_args.h"
#include "app/screens/canastas/canastas_dependencies.h"
#include "app/screens/canastas/canastas_dialogs.h"
#include "app/screens/canastas/canastas_view.h"
#include "app/ui/back_interceptor.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace cascalux::canastas {

class BienvenidaOverlay;
class CanastasGrid;
class CanastasScreenState;

// The basket screen, pushed above the nest screen with the values it plays with: the balance,
// the reading notes and the ten baskets of the nest, each tap on one starting an entry. The
// welcome notice covers it until the player has read it. Going back asks first. It renders its
// state after every change and answers the state's notices and questions.
class CanastasScreen : public QWidget, public CanastasView, public ui::BackInterceptor {
    Q_OBJECT

public:
    // The screen of the app, on the real stores, chain and build settings.
    explicit CanastasScreen(CanastasArgs args, QWidget* parent = nullptr);
    CanastasScreen(CanastasArgs args, CanastasDependencies dependencies, QWidget* parent = nullptr);
    // Ends the state first, cut off from the view, then the widgets.
    ~CanastasScreen() override;

    CanastasScreenState& state() const { return *state_; }
    const CanastasArgs& args() const;

    void showNotice(CanastasNotice notice) override;
    void closeNotice() override;
    QCoro::Task<bool> confirmarEntrada(int canasta, qint64 participantes) override;
    QCoro::Task<> mostrarDialogo(QString title, QString message, QRgb background) override;
    QCoro::Task<> entradaEnviada(QString transactionHash) override;
    void avisar(QString text) override;
    void abrirIncubadora(const incubadora::IncubadoraArgs& args) override;

    // Asks "¿Quieres salir?" and keeps the screen; only "Salir" takes it off the stack.
    bool allowBack() override;

protected:
    // Covered by another screen on the stack, the screen reads nothing periodically.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    QWidget* buildHeader();
    QWidget* buildPage();
    QCoro::Task<> confirmarSalida();

    // Ended first thing in the destructor, checked after the leave question.
    game::Lifetime lifetime_;
    CanastasDialogs dialogs_;
    std::unique_ptr<CanastasScreenState> state_;
    QWidget* base_ = nullptr;
    QLabel* balanceLabel_ = nullptr;
    CanastasGrid* grid_ = nullptr;
    BienvenidaOverlay* bienvenida_ = nullptr;
    // Set once the player chose "Salir": the next back request goes through.
    bool leaving_ = false;
};

} // namespace cascalux::canastas
