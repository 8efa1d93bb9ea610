/*
 * Puts the terms text and its closing button into one column and gives that to the dialog as its
 * content, so the button comes after the end of the document.
 */
#include "app/resources/terminos/terminos_dialog.h"

#include "app/resources/terminos/terminos_text.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::app {

TerminosDialog::TerminosDialog(const QWidget* anyWidgetInWindow)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("terminosDialog"));
    setSpokenTitle(QStringLiteral("TÉRMINOS Y CONDICIONES DE CASCALUX"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(16);

    QLabel* document = ui::theme::text(terminosText());
    document->setObjectName(QStringLiteral("terminosText"));
    // Lets the player select the text with the mouse, for instance to copy a passage.
    document->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(document);

    QPushButton* close = ui::theme::filledButton(QStringLiteral("Cerrar"));
    // The lambda drops the bool that clicked carries and closes the dialog with a fixed 0.
    connect(close, &QPushButton::clicked, this, [this] { done(0); });
    layout->addWidget(close, 0, Qt::AlignHCenter);
    setContent(column);
}

} // namespace cascalux::app
