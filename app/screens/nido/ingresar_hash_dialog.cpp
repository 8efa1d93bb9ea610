/*
 * Asks the player for a payment hash and hands it back trimmed. ingresar() opens the dialog and
 * waits for its answer, while entrar() checks the field and closes the dialog with kEntrar once
 * the format is right. The accepted text passes between the two through hash_.
 */
#include "app/screens/nido/ingresar_hash_dialog.h"

#include "app/game/payment_hashes.h"
#include "app/ui/accessibility.h"
#include "app/ui/notices.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace cascalux::nido {

namespace {

constexpr int kCancelar = 0;
constexpr int kEntrar = 1;

} // namespace

IngresarHashDialog::IngresarHashDialog(const QWidget* anyWidgetInWindow, const QString& inicial)
    : ui::Dialog(anyWidgetInWindow)
    , field_(new QLineEdit(inicial)) {
    setObjectName(QStringLiteral("ingresarHashDialog"));
    setTitle(QStringLiteral("Ingresar Hash"));
    field_->setObjectName(QStringLiteral("hashField"));
    field_->setPlaceholderText(QStringLiteral("Pega tu Hash aquí..."));
    ui::setAccessibleText(field_, QStringLiteral("Ingresar Hash"),
                          QStringLiteral("Pega tu Hash aquí..."));
    setContent(field_);
    addAction(QStringLiteral("Cancelar"), kCancelar, ui::theme::kRed);
    // Added as a plain button and not through addAction, so that a click runs the check in
    // entrar() first.
    QPushButton* enter = ui::theme::textButton(QStringLiteral("Entrar"), ui::theme::kGreen);
    connect(enter, &QPushButton::clicked, this, &IngresarHashDialog::entrar);
    addButton(enter);
}

QCoro::Task<std::optional<QString>> IngresarHashDialog::ingresar() {
    // The dialog may be destroyed during the wait, so hash_ is read through this pointer and not
    // through this.
    const QPointer<IngresarHashDialog> self(this);
    QCoro::Task<int> result = open();
    field_->setFocus(); // the player pastes the hash at once
    const int answer = co_await std::move(result);
    if (answer != kEntrar || !self) {
        co_return std::nullopt;
    }
    co_return self->hash_;
}

void IngresarHashDialog::entrar() {
    const QString hash = field_->text().trimmed();
    // A rejected text stays in the field and the dialog stays open, so the player can correct it.
    if (!game::isPaymentHashFormat(hash)) {
        ui::showNotice(this, QStringLiteral("⚠️ Hash inválido. Debes introducir un HashPago "
                                            "válido de 32 bytes."));
        return;
    }
    // Stored before done(), because ingresar() reads it once the answer arrives.
    hash_ = hash;
    done(kEntrar);
}

} // namespace cascalux::nido
