#pragma once

#include "app/screens/nido/rpc_entry.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace cascalux::nido {

// What the endpoint panel and the add-endpoint dialog use of the nest screen's state.
class RpcSettings {
public:
    virtual ~RpcSettings() = default;

    virtual const QList<RpcEntry>& rpcList() const = 0;
    virtual const std::optional<RpcEntry>& selectedRpc() const = 0;
    virtual const QString& selectedRpcUrl() const = 0;
    virtual QCoro::Task<> updateRpc(QString url, QString chainId) = 0;
    // Deletes the added entry at the position after the player confirms.
    virtual QCoro::Task<> eliminarRpc(int index) = 0;

    // The add dialog's two fields; their texts outlive the dialog.
    virtual const QString& rpcUrlText() const = 0;
    virtual const QString& rpcChainIdText() const = 0;
    virtual void setRpcUrlText(const QString& text) = 0;
    virtual void setRpcChainIdText(const QString& text) = 0;
    // The add dialog's "Guardar": checks the two fields; true when the endpoint was added and
    // the dialog may close.
    virtual bool guardarNuevoRpc() = 0;
    // The add dialog's "Cancelar": clears both fields.
    virtual void cancelarNuevoRpc() = 0;
};

} // namespace cascalux::nido
