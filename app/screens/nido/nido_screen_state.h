#pragma once

#include "app/screens/nido/nido_dependencies.h"
#include "app/screens/nido/nido_view.h"
#include "app/screens/nido/rpc_entry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <optional>
#include <utility>

namespace cascalux::nido {

// The nest screen's fields and operations: the local wallet, the endpoint registry, the
// balance and the nest prices. Every change of a field emits changed() once; the view
// re-renders from the fields. Operations that wait are started and not awaited by their
// callers, so each one catches and reports its own failures.
class NidoScreenState : public QObject {
    Q_OBJECT

public:
    using PaymentHashes = QMap<int, QStringList>;

    // Secure-store key where a payment-hash list that could not be read is kept aside.
    static inline const QString kUnreadableHashesKey = QStringLiteral("paymentHashesUnreadable");

    NidoScreenState(NidoView& view, NidoDependencies dependencies, QObject* parent = nullptr);
    // Stops the balance refresh and closes the chain client.
    ~NidoScreenState() override;

    // The start of the screen: wallet load, endpoint set-up, balance refresh, endpoint list
    // load, in this order and none awaited.
    void start();

    // Wallet fields (absent until loaded or generated).
    const std::optional<QString>& mnemonic() const { return mnemonic_; }
    const std::optional<QString>& privateKey() const { return privateKey_; }
    const std::optional<QString>& publicAddress() const { return publicAddress_; }
    const std::optional<QString>& userId() const { return userId_; }
    const std::optional<QString>& userIdSignature() const { return userIdSignature_; }
    bool hasWallet() const { return hasWallet_; }
    bool isLoading() const { return isLoading_; }
    const PaymentHashes& paymentHashes() const { return paymentHashes_; }
    const std::optional<QString>& abiJson() const { return abiJson_; }
    bool showMnemonic() const { return showMnemonic_; }
    bool showPrivateKey() const { return showPrivateKey_; }
    void toggleShowMnemonic();
    void toggleShowPrivateKey();

    // Balance and prices.
    const std::optional<double>& balanceBnb() const { return balanceBnb_; }
    const QMap<int, double>& preciosVisuales() const { return preciosVisuales_; }
    bool balanceRefreshRunning() const { return balanceTimer_ != nullptr; }
    const QString& contractAddress() const { return dependencies_.contractAddress; }

    // Endpoints.
    const QList<RpcEntry>& rpcList() const { return rpcList_; }
    const std::optional<RpcEntry>& selectedRpc() const { return selectedRpc_; }
    const QString& selectedRpcUrl() const { return selectedRpcUrl_; }
    qint64 chainId() const { return chainId_; }
    bool hasChainClient() const { return chainClient_ != nullptr; }

    // The add-endpoint dialog's two fields; their texts outlive the dialog.
    const QString& rpcUrlText() const { return rpcUrlText_; }
    const QString& rpcChainIdText() const { return rpcChainIdText_; }
    void setRpcUrlText(const QString& text) { rpcUrlText_ = text; }
    void setRpcChainIdText(const QString& text) { rpcChainIdText_ = text; }

    // Wallet operations.
    QCoro::Task<> generateWallet();
    QCoro::Task<> loadWalletData();
    QCoro::Task<> saveWalletData();
    QCoro::Task<> clearCorruptedData();
    QString generateUserId() const;
    static QString signUserId(const QString& userId, const QString& privateKeyHex);

    // Endpoint registry.
    static QString normalizarRpcUrl(const QString& url);
    static QList<RpcEntry> eliminarRpcDuplicados(const QList<RpcEntry>& entries);
    // The chain ID as written in the add dialog: decimal digits with an optional sign, or
    // hexadecimal digits after "0x"; nullopt otherwise.
    static std::optional<qint64> readChainId(const QString& text);
    QCoro::Task<> loadRpcList();
    void saveRpcList();
    QCoro::Task<> initializeRpcAndClient();
    QCoro::Task<> updateRpc(QString url, QString chainId);
    // The add dialog's "Guardar": checks the two fields; true when the endpoint was added and
    // the dialog may close.
    bool guardarNuevoRpc();
    // The add dialog's "Cancelar": clears both fields.
    void cancelarNuevoRpc();
    // Deletes the added entry at the position after the player confirms.
    QCoro::Task<> eliminarRpc(int index);

    // Balance and prices.
    void startBalanceAutoRefresh();
    QCoro::Task<> fetchBalance(std::optional<QString> address = std::nullopt);
    QCoro::Task<> fetchPreciosVisuales();
    QCoro::Task<Wei> getPrecioNido(int nido);

    // The shortened form of a long hexadecimal text: first 6, "...", last 4.
    static QString shortText(const QString& text);

signals:
    void changed();

private:
    using WalletField = std::optional<QString> NidoScreenState::*;
    // The five wallet texts with their keys, in the order they are read, written and removed.
    static const std::array<std::pair<QString, WalletField>, 5>& walletFields();

    QCoro::Task<> readPaymentHashes();
    QCoro::Task<> keepUnreadableHashes(QString text);
    void clearWalletFields();
    void setChainClient(std::shared_ptr<NidoChain> client);

    NidoView& view_;
    NidoDependencies dependencies_;

    std::optional<QString> mnemonic_;
    std::optional<QString> privateKey_;
    std::optional<QString> publicAddress_;
    std::optional<QString> userId_;
    std::optional<QString> userIdSignature_;
    bool hasWallet_ = false;
    bool isLoading_ = true;
    bool isGenerating_ = false;
    PaymentHashes paymentHashes_;
    std::optional<QString> abiJson_;
    bool showMnemonic_ = false;
    bool showPrivateKey_ = false;

    std::optional<double> balanceBnb_;
    QMap<int, double> preciosVisuales_{{1, 0.01}, {2, 0.02}, {3, 0.03}};
    QPointer<QTimer> balanceTimer_;

    QList<RpcEntry> rpcList_;
    std::optional<RpcEntry> selectedRpc_;
    QString selectedRpcUrl_;
    qint64 chainId_ = 56;
    std::shared_ptr<NidoChain> chainClient_;

    QString rpcUrlText_;
    QString rpcChainIdText_;
};

} // namespace cascalux::nido
