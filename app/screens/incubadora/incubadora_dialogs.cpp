/*
 * Builds and shows the incubator's two dialogs, one that only informs and one whose answer the
 * caller awaits. Both come from textDialog, which puts a label into a dialog built on the screen,
 * and both are remembered in weak pointers. The destructor uses those to close whatever is still
 * open, so a wait on the exit question ends with the screen.
 */
#include "app/screens/incubadora/incubadora_dialogs.h"

#include "app/ui/dialog.h"
#include "app/ui/theme.h"

#include <QLabel>

namespace cascalux::incubadora {

namespace {

constexpr int kSalir = 1;
constexpr int kCancelar = 0;

const QString kInformacion = QStringLiteral(
    "✅ Cuando el contador de participantes se llene, comienza el proceso del sorteo. Los "
    "temporizadores dan tiempo a la Blockchain para procesar las operaciones.\n\n✅ El ganador se "
    "detecta automáticamente mediante el evento de la Blockchain. La información de espera "
    "cambia cuando llega el ganador.\n\n🔄 Como respaldo, la aplicación realiza consultas "
    "periódicas por si el evento todavía no ha sido recibido por tu RPC. Estas consultas están "
    "limitadas para evitar sobrecargar el nodo.\n\n⚠️ Si tu dispositivo tarda unos segundos "
    "más "
    "que otros en mostrar el ganador, no significa que haya un problema. Cada dispositivo depende "
    "de la respuesta de su propio RPC y de la congestión de la red.\n\n🔒 La Blockchain y el "
    "contrato son la fuente de verdad del sorteo.");

ui::Dialog* textDialog(QWidget* screen, const QString& objectName, const QString& title,
                       QLabel* text) {
    auto* dialog = new ui::Dialog(screen);
    dialog->setObjectName(objectName);
    dialog->setTitle(title);
    text->setObjectName(QStringLiteral("dialogText"));
    dialog->setContent(text);
    return dialog;
}

} // namespace

IncubadoraDialogs::IncubadoraDialogs(QWidget* screen)
    : screen_(screen) {
}

// A QPointer turns null once its dialog is deleted, so only dialogs that still exist are closed.
// Closing with kDismissed is what lets a pending confirmarSalida finish with false.
IncubadoraDialogs::~IncubadoraDialogs() {
    for (ui::Dialog* dialog : {informacion_.data(), salida_.data()}) {
        if (dialog) {
            dialog->done(ui::Dialog::kDismissed);
        }
    }
}

void IncubadoraDialogs::mostrarInformacion() {
    QLabel* text = ui::theme::text(kInformacion);
    text->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    // Bold through the font, so the dialog measures the text as it is drawn.
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    // Clear of the scroll bar, which is always shown.
    text->setContentsMargins(0, 0, 10, 0);
    informacion_ = textDialog(screen_, QStringLiteral("informacionDialog"),
                              QStringLiteral("Información importante"), text);
    informacion_->setScrollBarAlwaysOn(true);
    informacion_->addAction(QStringLiteral("Cerrar"), 0);
    informacion_->present();
}

// Suspends until the dialog is answered. After the wait only the result and a constant are used,
// no member, so it may finish after this object is gone.
QCoro::Task<bool> IncubadoraDialogs::confirmarSalida() {
    ui::Dialog* dialog =
        textDialog(screen_, QStringLiteral("salirDialog"), QStringLiteral("¿Quieres salir?"),
                   ui::theme::text(QStringLiteral("No pasa nada, ya estás participando.\n\n")));
    dialog->addAction(QStringLiteral("Cancelar"), kCancelar, ui::theme::kWhite);
    dialog->addAction(QStringLiteral("Salir"), kSalir, ui::theme::kRed);
    // Stored before the wait, or the destructor could not find the dialog while the question is
    // open.
    salida_ = dialog;
    co_return co_await dialog->open() == kSalir;
}

} // namespace cascalux::incubadora
