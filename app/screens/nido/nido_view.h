#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>

namespace cascalux::nido {

// What the nest screen's state asks of its view: transient notices and answers to questions.
// The screen implements it with real widgets; tests script it.
class NidoView {
public:
    virtual ~NidoView() = default;

    virtual void showNotice(const QString& text, std::chrono::milliseconds duration) = 0;
    // The delete confirmation for an added endpoint: true only for "Eliminar".
    virtual QCoro::Task<bool> confirmarEliminacionRpc(QString url) = 0;
};

} // namespace cascalux::nido
