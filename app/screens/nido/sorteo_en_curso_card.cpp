/*
 * Shows a draw that is still running and offers to follow it or to forget it. Following calls the
 * given function straight from the click, while forgetting first goes through a confirmation that
 * suspends until the player answers. The card changes no draw data itself; both outcomes are left
 * to the caller's functions.
 */
#include "app/screens/nido/sorteo_en_curso_card.h"

#include "app/ui/accessibility.h"
#include "app/ui/boxes.h"
#include "app/ui/dialogs.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::nido {

SorteoEnCursoCard::SorteoEnCursoCard(const game::DrawInProgress& sorteo,
                                     std::function<void()> verSorteo,
                                     std::function<void()> descartar, QWidget* parent)
    : ui::Box(QStringLiteral("sorteoEnCursoCard"), parent)
    , descartar_(std::move(descartar)) {
    auto* layout = new QVBoxLayout(this);
    QLabel* label = ui::theme::text(texto(sorteo), ui::theme::kYellow);
    label->setObjectName(QStringLiteral("sorteoEnCursoTexto"));
    // The card takes the label's sentence as its accessible name, so the spoken and the visible
    // text can't drift apart.
    ui::setAccessibleText(this, label->text());
    label->setAlignment(Qt::AlignCenter);
    // Appended to the existing style sheet, since setting a new one alone would drop the styling
    // the theme gave the label.
    label->setStyleSheet(label->styleSheet() + QStringLiteral("font-weight: bold;"));
    layout->addWidget(label);

    auto* buttons = new QHBoxLayout;
    QPushButton* ver = ui::theme::filledButton(QStringLiteral("Ver sorteo"));
    ver->setObjectName(QStringLiteral("verSorteoButton"));
    connect(ver, &QPushButton::clicked, this, std::move(verSorteo));
    QPushButton* descartarButton =
        ui::theme::outlinedButton(QStringLiteral("Descartar"), ui::theme::kGrey);
    descartarButton->setObjectName(QStringLiteral("descartarSorteoButton"));
    // The returned task is not awaited; a QCoro task keeps running after its handle is dropped, so
    // the click handler returns while the question is open.
    connect(descartarButton, &QPushButton::clicked, this, [this] { confirmarDescarte(); });
    buttons->addWidget(ver, 1);
    buttons->addWidget(descartarButton, 1);
    layout->addLayout(buttons);
}

// Nido 3 and Canasta 2 give "🥚 Tienes un sorteo en curso: Nido 3, Canasta 2".
QString SorteoEnCursoCard::texto(const game::DrawInProgress& sorteo) {
    return QStringLiteral("🥚 Tienes un sorteo en curso: Nido %1, Canasta %2")
        .arg(sorteo.nido)
        .arg(sorteo.canasta);
}

QCoro::Task<> SorteoEnCursoCard::confirmarDescarte() {
    ui::Confirmation question;
    question.title = QStringLiteral("Descartar sorteo");
    question.text = QStringLiteral(
        "Tu participación sigue en el contrato; solo dejarás de ver este sorteo aquí.");
    question.noLabel = QStringLiteral("Cancelar");
    question.noColour = ui::theme::kGrey;
    question.yesLabel = QStringLiteral("Descartar");
    question.objectName = QStringLiteral("descartarSorteoDialog");
    // Must be taken before the wait: this local lives in the coroutine's frame and outlasts the
    // card, whereas the members do not. An answer other than Yes leaves the draw as it is.
    const QPointer<SorteoEnCursoCard> self(this);
    const ui::DialogAnswer answer = co_await ui::askConfirmation(this, question);
    // The card may have been rebuilt while the question was open.
    if (self && answer == ui::DialogAnswer::Yes) {
        descartar_();
    }
}

} // namespace cascalux::nido
