#pragma once

#include "app/ui/dialog.h"

namespace cascalux::canastas {

// An entry that was sent and is not confirmed yet: it says so, shows its transaction hash whole
// (selectable, with a copy button) and where its draw can be followed once confirmed. Only its
// button closes it, so that the hash is not lost to a stray tap.
class EntradaEnviadaDialog : public ui::Dialog {
    Q_OBJECT

public:
    static inline const QString kTitulo = QStringLiteral("⏳ Entrada enviada");
    static inline const QString kTexto = QStringLiteral(
        "Tu entrada fue enviada a la Blockchain y aún no vemos su confirmación. No vuelvas a "
        "entrar con este Hash.\n\n🥚 Cuando se confirme, podrás seguir el sorteo desde el "
        "Nido.\n\n"
        "Hash de la transacción:");

    EntradaEnviadaDialog(const QWidget* anyWidgetInWindow, const QString& transactionHash);
};

} // namespace cascalux::canastas
