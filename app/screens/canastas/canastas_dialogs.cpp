/*
 * Puts the basket screen's notices, questions and messages on show over its window. A notice is
 * opened without waiting and stays until code closes it, so one pointer tracks it; questions and
 * messages are coroutines that resume with the player's answer or once the dialog closes. An entry
 * that runs its course uses both in turn: checking notice, question, processing notice, then a
 * message or the incubator pushed on the navigation stack.
 */
#include "app/screens/canastas/canastas_dialogs.h"

#include "app/screens/canastas/canastas_style.h"
#include "app/screens/canastas/canastas_texts.h"
#include "app/screens/canastas/entrada_enviada_dialog.h"
#include "app/ui/dialogs.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/progress_dialog.h"

#include <QLabel>

namespace cascalux::canastas {

namespace {

constexpr QRgb kLightGrey = 0xFFBDBDBD;
// Black at 87 %: the page shows faintly through the checking notice.
constexpr QRgb kCheckingPanel = 0xDE000000;

// Only builds the dialog; showNotice opens it. Any notice other than VerificandoCanasta gets the
// processing text, so a new enum value needs its own branch here.
ui::ProgressDialog* noticeDialog(const QWidget* screen, CanastasNotice notice) {
    if (notice == CanastasNotice::VerificandoCanasta) {
        auto* dialog = new ui::ProgressDialog(
            screen, QStringLiteral("Después de ver el estado, si vas a entrar espera unos 5 "
                                   "segundos para no saturar el Nodo."));
        dialog->setObjectName(QStringLiteral("verificandoCanastaNotice"));
        dialog->setTitle(QStringLiteral("⏳ Verificando estado de Canasta..."));
        // fromRgba keeps the alpha, 0xDE or 222 of 255; QColor's plain QRgb constructor would drop
        // it and paint solid black.
        dialog->setBackground(QColor::fromRgba(kCheckingPanel));
        // The label must keep the object name progressText inside ProgressDialog, since findChild
        // looks it up by type and name.
        QLabel* text = dialog->findChild<QLabel*>(QStringLiteral("progressText"));
        text->setStyleSheet(labelStyle(kLightGrey, 14));
        return dialog;
    }
    auto* dialog = new ui::ProgressDialog(
        screen, QStringLiteral("La transacción está siendo enviada a la Blockchain. No cierres la "
                               "aplicación."));
    dialog->setObjectName(QStringLiteral("procesandoEntradaNotice"));
    dialog->setTitle(QStringLiteral("⏳ Procesando tu entrada..."));
    return dialog;
}

} // namespace

CanastasDialogs::CanastasDialogs(QWidget* screen, IncubadoraFactory incubadoraScreen)
    : screen_(screen)
    , incubadoraScreen_(std::move(incubadoraScreen)) {
}

void CanastasDialogs::showNotice(CanastasNotice notice) {
    closeNotice();
    notice_ = noticeDialog(screen_, notice);
    notice_->present();
}

// The QPointer turns null by itself if the dialog is destroyed first, for instance with its
// window, so closing late or twice does nothing.
void CanastasDialogs::closeNotice() {
    if (notice_) {
        notice_->done(0);
    }
    notice_.clear();
}

// The count is only displayed, 7 giving "Participantes: 7/10"; a full basket is not refused here.
QCoro::Task<bool> CanastasDialogs::confirmarEntrada(int canasta, qint64 participantes) {
    ui::Confirmation question;
    question.title = QStringLiteral("Canasta %1").arg(canasta);
    question.text =
        QStringLiteral("Participantes: %1/10\n¿Deseas entrar a esta canasta?").arg(participantes);
    question.noLabel = QStringLiteral("Cancelar");
    question.noColour = ui::theme::kRed;
    question.yesLabel = QStringLiteral("Entrar");
    question.yesColour = ui::theme::kGreen;
    question.objectName = QStringLiteral("confirmarEntradaDialog");
    co_return co_await ui::askConfirmation(screen_, question) == ui::DialogAnswer::Yes;
}

QCoro::Task<> CanastasDialogs::mostrarDialogo(QString title, QString message, QRgb background) {
    auto* dialog = new ui::Dialog(screen_);
    dialog->setObjectName(QStringLiteral("mensajeDialog"));
    dialog->setTitle(title);
    dialog->setTitleColor(ui::theme::kWhite);
    dialog->setBackground(QColor::fromRgba(background));
    QLabel* text = ui::theme::text(message);
    text->setObjectName(QStringLiteral("dialogText"));
    dialog->setContent(text);
    dialog->addAction(QStringLiteral("Aceptar"), 0, ui::theme::kWhite);
    co_await dialog->open();
}

QCoro::Task<> CanastasDialogs::entradaEnviada(QString transactionHash) {
    co_await (new EntradaEnviadaDialog(screen_, transactionHash))->open();
}

QCoro::Task<bool> CanastasDialogs::confirmarSalida() {
    ui::Confirmation question;
    question.title = texts::kSalirTitulo;
    question.text = texts::kSalir;
    question.noLabel = QStringLiteral("Cancelar");
    question.yesLabel = QStringLiteral("Salir");
    question.yesColour = ui::theme::kRed;
    question.objectName = QStringLiteral("salirDialog");
    co_return co_await ui::askConfirmation(screen_, question) == ui::DialogAnswer::Yes;
}

void CanastasDialogs::abrirIncubadora(const incubadora::IncubadoraArgs& args) {
    // The stack is looked up before the factory runs, so no incubator is built when there is
    // nothing to hold it.
    if (ui::NavigationStack* stack = ui::NavigationStack::of(screen_)) {
        stack->push(incubadoraScreen_(args));
    }
}

} // namespace cascalux::canastas
