/*
 * Builds the form for a new RPC endpoint on top of the state's stored texts. Each edit is written
 * straight back to the state, so the buttons pass no text: they ask the state to cancel or save
 * what it already holds.
 */
#include "app/screens/nido/agregar_rpc_dialog.h"

#include "app/screens/nido/nido_screen_state.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace cascalux::nido {

namespace {

// Returned without a parent; adding it to the form layout hands it to the content widget.
QLineEdit* field(const QString& text, const QString& hint, const QString& objectName) {
    auto* edit = new QLineEdit(text);
    edit->setPlaceholderText(hint);
    edit->setObjectName(objectName);
    return edit;
}

} // namespace

AgregarRpcDialog::AgregarRpcDialog(const QWidget* anyWidgetInWindow, NidoScreenState& state)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("agregarRpcDialog"));
    setTitle(QStringLiteral("Agregar RPC"));
    // The handlers below may run after the state is destroyed; the pointer is then null and they
    // skip it.
    QPointer<NidoScreenState> guard(&state);

    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    QLineEdit* url =
        field(state.rpcUrlText(), QStringLiteral("https://..."), QStringLiteral("url"));
    QLineEdit* chainId =
        field(state.rpcChainIdText(), QStringLiteral("56"), QStringLiteral("chainId"));
    // Just a hint for on-screen keyboards: the text reaches the state as typed.
    chainId->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    form->addRow(QStringLiteral("URL:"), url);
    form->addRow(QStringLiteral("ChainID:"), chainId);
    setContent(content);
    // The texts live in the state, so a dialog closed by a click outside keeps them.
    connect(url, &QLineEdit::textChanged, this, [guard](const QString& text) {
        if (guard) {
            guard->setRpcUrlText(text);
        }
    });
    connect(chainId, &QLineEdit::textChanged, this, [guard](const QString& text) {
        if (guard) {
            guard->setRpcChainIdText(text);
        }
    });

    auto* cancel = ui::theme::textButton(QStringLiteral("Cancelar"), ui::theme::kRed);
    connect(cancel, &QPushButton::clicked, this, [this, guard] {
        // Without a state there is nothing to clear, but the dialog still closes.
        if (guard) {
            guard->cancelarNuevoRpc();
        }
        done(0);
    });
    addButton(cancel);
    auto* save = ui::theme::textButton(QStringLiteral("Guardar"), ui::theme::kGreen);
    connect(save, &QPushButton::clicked, this, [this, guard] {
        // On a refusal the dialog stays open with its texts, ready to be corrected.
        if (guard && guard->guardarNuevoRpc()) {
            done(1);
        }
    });
    addButton(save);
}

} // namespace cascalux::nido
