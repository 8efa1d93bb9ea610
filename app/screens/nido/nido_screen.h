#pragma once

#include "app/screens/nido/nido_dependencies.h"
#include "app/screens/nido/nido_dialogs.h"
#include "app/screens/nido/nido_view.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cascalux::ui {
class AppBar;
class ScrollPage;
} // namespace cascalux::ui

namespace cascalux::nido {

class NidoScreenState;

// The main screen of the game: wallet, endpoints, balance and the three nests. It renders
// its state after every change and answers the state's notices and questions.
class NidoScreen : public QWidget, public NidoView {
    Q_OBJECT

public:
    // The screen of the app, on the real stores, chain and build settings.
    explicit NidoScreen(QWidget* parent = nullptr);
    NidoScreen(NidoDependencies dependencies, QWidget* parent);
    // Ends the state first, cut off from the view, then the widgets.
    ~NidoScreen() override;

    NidoScreenState& state() const { return *state_; }

    void showNotice(const QString& text, std::chrono::milliseconds duration) override;
    QCoro::Task<bool> confirmarEliminacionRpc(QString url) override;
    void showProgress(NidoProgress progress) override;
    void closeProgress() override;
    QCoro::Task<OpcionNido> mostrarOpcionesNido(QString nombre, bool hayHash) override;
    QCoro::Task<bool> confirmarPago(QString nombre, double precioBnb) override;
    QCoro::Task<std::optional<QString>> ingresarHash(QString inicial) override;
    QCoro::Task<bool> mostrarPagoConfirmado(QString paymentHash, bool saved,
                                            QString transactionHash) override;
    QCoro::Task<> mostrarPagoPendiente(QString transactionHash) override;
    void copyToClipboard(const QString& text) override;
    void abrirCanastas(const canastas::CanastasArgs& args) override;
    void abrirIncubadora(const incubadora::IncubadoraArgs& args) override;
    void abrirHistorial(const historial::HistorialArgs& args,
                        const historial::HistorialDependencies& dependencies) override;
    QCoro::Task<> seguirBusquedaHashes(HashRecovery& recovery) override;
    QCoro::Task<std::optional<QString>> pedirFraseRecuperacion() override;
    QCoro::Task<bool> ofrecerBusquedaTrasRestaurar() override;
    QCoro::Task<std::optional<RetiroPedido>> pedirRetiro(RetiroFormulario formulario) override;
    QCoro::Task<bool> confirmarRetiro(WithdrawalOrder order) override;
    QCoro::Task<> mostrarRetiro(WithdrawalResult result) override;

protected:
    // Covered by another screen on the stack, the screen reads nothing periodically.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A part of the page whose content is rebuilt when what it shows changes.
    struct Section {
        QVBoxLayout* layout = nullptr;
        QStringList shown;
        QWidget* content = nullptr;
    };

    void render();
    void renderWallet();
    void renderRpcPanel();
    void renderRpcSugerido();
    void renderSorteosEnCurso();
    void renderSection(Section& section, const QStringList& shown,
                       const std::function<QWidget*()>& build);
    void renderAppBar();
    QWidget* buildBody();
    QWidget* buildWalletBlock();
    void mostrarInformacion();

    NidoDialogs dialogs_;
    std::unique_ptr<NidoScreenState> state_;
    ui::AppBar* appBar_;
    QWidget* appBarBlock_;
    QLabel* balanceLabel_;
    QLabel* contractLabel_;
    ui::ScrollPage* page_;
    QPushButton* generateButton_ = nullptr;
    QPushButton* restaurarButton_ = nullptr;
    std::array<QPushButton*, 3> nidoButtons_{};
    QPushButton* buscarHashesButton_ = nullptr;
    QPushButton* historialButton_ = nullptr;
    QCheckBox* notificacionesCheck_ = nullptr;
    Section walletSection_;
    bool walletPending_ = false;
    Section rpcSection_;
    Section sugerenciaSection_;
    Section sorteosSection_;
};

// A nest button's label: the name and the price with three decimals.
QString nidoButtonText(const QString& name, double priceBnb);

} // namespace cascalux::nido
