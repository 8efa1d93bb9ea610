#pragma once

#include "app/game/draw_record.h"
#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/game/payment_book.h"
#include "app/game/wallet_record.h"
#include "app/screens/canastas/canastas_args.h"
#include "app/screens/nido/nido_dependencies.h"
#include "app/screens/nido/nido_entry_flow.h"
#include "app/screens/nido/nido_retiro.h"
#include "app/screens/nido/nido_settlement.h"
#include "app/screens/nido/nido_sorteos.h"
#include "app/screens/nido/nido_view.h"
#include "app/screens/nido/rpc_editor.h"
#include "app/screens/nido/rpc_health.h"
#include "app/screens/nido/rpc_registry.h"
#include "platform/chain/units.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace cascalux::nido {

using chain::Wei;

// The nest screen's fields and operations: it orchestrates the wallet record, the endpoint
// registry, the balance and the nest prices. Every change of a field emits changed() once; the
// view re-renders from the fields. Operations that wait are started and not awaited by their
// callers, so each one catches and reports its own failures; none of them touches the state
// once its destructor has begun.
class NidoScreenState : public QObject {
    Q_OBJECT

public:
    using PaymentHashes = game::PaymentHashes;

    NidoScreenState(NidoView& view, NidoDependencies dependencies, QObject* parent = nullptr);
    // Stops the balance refresh and lets the chain client go: requests still on their way fail
    // and change nothing.
    ~NidoScreenState() override;

    // The start of the screen: wallet load, endpoint set-up, balance refresh, endpoint list
    // load, in this order and none awaited.
    void start();
    // While another screen covers this one, the periodic reads (balance, settlement) stop;
    // shown again, each runs once at once and then periodically as before.
    void pausarLecturas();
    void reanudarLecturas();

    // Wallet fields (absent until loaded or generated).
    const std::optional<QString>& mnemonic() const { return wallet_.mnemonic; }
    const std::optional<QString>& privateKey() const { return wallet_.privateKey; }
    const std::optional<QString>& publicAddress() const { return wallet_.publicAddress; }
    const std::optional<QString>& userId() const { return wallet_.userId; }
    const std::optional<QString>& userIdSignature() const { return wallet_.userIdSignature; }
    bool hasWallet() const { return hasWallet_; }
    bool isLoading() const { return isLoading_; }
    // The last load found the store locked over a wallet written here.
    bool walletStoreLocked() const { return walletStoreLocked_; }
    // The restore button is offered: loaded, no wallet, none stored behind a locked store.
    bool ofreceRestaurar() const { return !isLoading_ && !hasWallet_ && !walletStoreLocked_; }
    const PaymentHashes& paymentHashes() const { return book_->hashes(); }
    // The payment hashes, their archive and the journals of this wallet.
    const std::shared_ptr<game::PaymentBook>& paymentBook() const { return book_; }
    const std::optional<QString>& abiJson() const { return abiJson_; }
    bool showMnemonic() const { return showMnemonic_; }
    bool showPrivateKey() const { return showPrivateKey_; }
    void toggleShowMnemonic();
    void toggleShowPrivateKey();

    // Desktop notifications when a draw the player follows ends: on unless turned off.
    bool notificacionesEscritorio() const;
    void setNotificacionesEscritorio(bool activas);

    // The draws left without their winner shown, of this build's contract.
    const QList<game::DrawInProgress>& sorteosEnCurso() const { return sorteos_.enCurso(); }
    // Reads them again from the preferences store (after an entry was settled, say).
    void cargarSorteosEnCurso() { sorteos_.cargar(); }
    // Opens the incubator on the draw, to follow it again.
    void verSorteo(const game::DrawInProgress& sorteo) { sorteos_.ver(sorteo); }
    // Forgets the draw; the entry stays in the contract.
    void descartarSorteo(const game::DrawInProgress& sorteo) { sorteos_.descartar(sorteo); }

    // Balance and prices.
    const std::optional<double>& balanceBnb() const { return balanceBnb_; }
    const QMap<int, double>& preciosVisuales() const { return preciosVisuales_; }
    bool balanceRefreshRunning() const { return balanceTimer_ != nullptr; }
    const QString& contractAddress() const { return dependencies_.contractAddress; }

    // Endpoints.
    const QList<RpcEntry>& rpcList() const { return registry_.rpcList(); }
    const std::optional<RpcEntry>& selectedRpc() const { return registry_.selectedRpc(); }
    const QString& selectedRpcUrl() const { return registry_.selectedRpcUrl(); }
    qint64 chainId() const { return registry_.chainId(); }
    bool hasChainClient() const { return chainClient_ != nullptr; }

    const QString& rpcUrlText() const { return rpcEditor_.urlText(); }
    const QString& rpcChainIdText() const { return rpcEditor_.chainIdText(); }
    void setRpcUrlText(const QString& text) { rpcEditor_.setUrlText(text); }
    void setRpcChainIdText(const QString& text) { rpcEditor_.setChainIdText(text); }

    // Wallet operations.
    QCoro::Task<> generateWallet();
    // "🔑 Restaurar con mis 12 palabras": asks the player for the phrase, stores its wallet as
    // generation does, then offers the search for the wallet's hashes on the chain.
    QCoro::Task<> restaurarBilletera();
    // Stores the wallet of the phrase and shows it. True once it is stored and shown.
    QCoro::Task<bool> restoreWallet(QString phrase);
    QCoro::Task<> loadWalletData();
    QCoro::Task<> clearCorruptedData();

    // Endpoint registry.
    QCoro::Task<> loadRpcList();
    void saveRpcList() { registry_.saveRpcList(); }
    QCoro::Task<> initializeRpcAndClient();
    QCoro::Task<> updateRpc(QString url, QString chainId) {
        return rpcEditor_.updateRpc(std::move(url), std::move(chainId));
    }
    // The add dialog's "Guardar": true when the endpoint was added and the dialog may close.
    bool guardarNuevoRpc() { return rpcEditor_.guardarNuevoRpc(); }
    // The add dialog's "Cancelar": clears both fields.
    void cancelarNuevoRpc() { rpcEditor_.cancelarNuevoRpc(); }
    // Deletes the added entry at the position after the player confirms.
    QCoro::Task<> eliminarRpc(int index) { return rpcEditor_.eliminarRpc(index); }

    // Endpoint health: "🩺 Probar RPCs", each endpoint's mark, and the endpoint suggested after
    // repeated failed reads of the one in use.
    void probarRpcs() { rpcHealth_.probarRpcs(); }
    bool probandoRpcs() const { return rpcHealth_.probando(); }
    QString rpcMarca(const QString& url) const { return rpcHealth_.marca(url); }
    const std::optional<RpcEntry>& rpcSugerido() const { return rpcHealth_.sugerencia(); }
    // The suggestion's button: switches to it, unless a payment or an entry is on its way.
    void cambiarARpcSugerido() { rpcEditor_.cambiarARpcSugerido(); }
    void descartarRpcSugerido() { rpcHealth_.olvidarSugerencia(); }

    // Entering a nest: forwarded to the entry flow and the payment.
    QCoro::Task<> mostrarOpcionesNido(int nido, QString nombre);
    QCoro::Task<> verificarHashesDelNido(int nido);
    // Pays the nest at the price shown on its button, with the progress and result dialogs.
    QCoro::Task<> procesarPagoYMostrarHash(int nido);
    QCoro::Task<PaymentResult> pagarEntrada(int nido, Wei confirmedPrice);
    // "🔎 Buscar mis Hashes en la Blockchain": searches the chain for the wallet's unused hashes
    // and follows the search in its dialog, then records the draws the wallet is in. One search
    // at a time.
    QCoro::Task<> buscarMisHashes() { return sorteos_.buscarMisHashes(); }
    bool buscandoHashes() const { return sorteos_.buscando(); }
    // "📜 Mi historial": opens the wallet's history on the selected endpoint.
    void verHistorial();
    // "💸 Retirar BNB": forwarded to the withdrawal flow. One at a time.
    QCoro::Task<> retirarBnb() { return retiro_.retirarBnb(); }
    bool retirando() const { return retiro_.running(); }
    // The basket screen's values for the nest and the payment hash, read now.
    canastas::CanastasArgs canastasArgs(int nido, const QString& paymentHash) const;

    // What the flows share with the state.
    std::shared_ptr<chain::ChainClient> chainClient() const { return chainClient_; }
    game::GameContract gameContract() const;
    game::WalletRecord walletRecord() const;
    const chain::Sleep& sleep() const { return dependencies_.sleep; }

    // Balance and prices.
    void startBalanceAutoRefresh();
    QCoro::Task<> fetchBalance(std::optional<QString> address = std::nullopt);
    QCoro::Task<> fetchPreciosVisuales();
    QCoro::Task<Wei> getPrecioNido(int nido);
    // The price shown on the nest's button, in wei: what the player confirms.
    Wei precioNidoMostrado(int nido) const;

signals:
    void changed();

private:
    void applyLoadedWallet(const game::WalletRecord::LoadResult& loaded);
    using NewWalletWrite =
        std::function<QCoro::Task<game::WalletRecord::NewWalletResult>(game::WalletRecord)>;
    RpcHealth::Sources rpcHealthSources();
    RpcEditor::Sources rpcEditorSources();
    NidoSorteos::Sources sorteosSources();
    // Writes a new wallet through the record and shows it, or tells the player why not
    // (failurePrefix + the cause). True once it is stored and shown.
    QCoro::Task<bool> storeNewWallet(NewWalletWrite write, QString failurePrefix);

    // Ended first thing in the destructor, checked after every wait.
    game::Lifetime lifetime_;
    NidoView& view_;
    NidoDependencies dependencies_;
    RpcRegistry registry_;
    RpcHealth rpcHealth_;

    game::WalletTexts wallet_;
    bool hasWallet_ = false;
    bool isLoading_ = true;
    bool walletStoreLocked_ = false;
    bool writingWallet_ = false;
    std::shared_ptr<game::PaymentBook> book_;
    std::optional<QString> abiJson_;
    bool showMnemonic_ = false;
    bool showPrivateKey_ = false;

    std::optional<double> balanceBnb_;
    QMap<int, double> preciosVisuales_{{1, 0.01}, {2, 0.02}, {3, 0.03}};
    // The same prices in wei, as the player confirms them.
    QMap<int, Wei> preciosWei_{{1, Wei("10000000000000000")},
                               {2, Wei("20000000000000000")},
                               {3, Wei("30000000000000000")}};
    QPointer<QTimer> balanceTimer_;
    bool lecturasEnPausa_ = false;
    std::shared_ptr<chain::ChainClient> chainClient_;

    NidoEntryFlow entryFlow_;
    NidoSettlement settlement_;
    NidoRetiro retiro_;
    NidoSorteos sorteos_;
    RpcEditor rpcEditor_;
};

} // namespace cascalux::nido
