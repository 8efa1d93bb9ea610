#pragma once

#include "app/screens/canastas/canastas_view.h"

#include <QCoroTimer>
#include <QList>
#include <QStringList>
#include <functional>

namespace cascalux::canastas::testing {

// Records what the basket screen shows and answers its confirmation as told.
class FakeCanastasView : public CanastasView {
public:
    struct Dialog {
        QString title;
        QString message;
        QRgb background = 0;
    };

    void showNotice(CanastasNotice notice) override {
        shown.append(notice == CanastasNotice::VerificandoCanasta ? QStringLiteral("verificando")
                                                                  : QStringLiteral("procesando"));
    }
    void closeNotice() override { shown.append(QStringLiteral("cerrado")); }
    QCoro::Task<bool> confirmarEntrada(int canasta, qint64 participantes) override {
        shown.append(QStringLiteral("confirmar %1 %2").arg(canasta).arg(participantes));
        // The player takes a moment to answer.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (whileConfirming) {
            whileConfirming();
        }
        co_return entrar;
    }
    QCoro::Task<> mostrarDialogo(QString title, QString message, QRgb background) override {
        shown.append(QStringLiteral("dialogo ") + title);
        dialogs.append({title, message, background});
        co_return;
    }
    QCoro::Task<> entradaEnviada(QString transactionHash) override {
        shown.append(QStringLiteral("enviada"));
        sentHashes.append(transactionHash);
        co_return;
    }
    void avisar(QString text) override { notices.append(text); }
    void abrirIncubadora(const incubadora::IncubadoraArgs& args) override {
        shown.append(QStringLiteral("incubadora"));
        incubadoras.append(args);
    }

    // Notices, dialogs and screens in the order they were shown.
    QStringList shown;
    QList<Dialog> dialogs;
    QList<incubadora::IncubadoraArgs> incubadoras;
    // The transaction hashes of the entries told as sent and not confirmed.
    QStringList sentHashes;
    // The transient notices.
    QStringList notices;
    // The answer to the confirmation: false is "Cancelar" or a tap outside.
    bool entrar = true;
    // Runs while the confirmation is open, before it answers.
    std::function<void()> whileConfirming;
};

} // namespace cascalux::canastas::testing
