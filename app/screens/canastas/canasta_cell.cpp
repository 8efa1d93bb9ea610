/*
 * Shows one basket as a button whose colours and words all follow from its number of players.
 * setParticipantes takes that number, gets the matching Look from lookFor, fills the labels and
 * the accessible name, and asks for a repaint. paintEvent then draws the background and the border
 * in the colour kept in border_, with the labels lying on top as child widgets. Keyboard focus
 * changes only the painting, not the labels.
 */
#include "app/screens/canastas/canasta_cell.h"

#include "app/game/game_constants.h"
#include "app/screens/canastas/canastas_style.h"
#include "app/ui/accessibility.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace cascalux::canastas {

namespace {

constexpr QRgb kOrange = 0xFFFF9800;
constexpr qreal kBorderWidth = 1.5;
constexpr qreal kCornerRadius = 12;

// What a basket with that many players looks like.
struct Look {
    QRgb border;
    QRgb participantes;
    QString estado;
};

// No players gives a green border, 3 players an orange one, and a full basket a red one with
// "Finalizado". A negative count gets the colours of an empty basket.
Look lookFor(qint64 participantes) {
    // A count above ten is no basket still filling.
    if (participantes >= game::kPlayersPerCanasta) {
        return {ui::theme::kRed, ui::theme::kYellow, QStringLiteral("Finalizado")};
    }
    if (participantes <= 0) {
        return {ui::theme::kGreen, ui::theme::kWhite, QStringLiteral("Canasta")};
    }
    return {kOrange, ui::theme::kYellow, QStringLiteral("Canasta")};
}

QLabel* line(const QString& style) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace

CanastaCell::CanastaCell(int canasta, QWidget* parent)
    : QAbstractButton(parent)
    , canasta_(canasta)
    , participantes_(line(QString()))
    , estado_(line(labelStyle(ui::theme::kWhite, 12))) {
    setObjectName(QStringLiteral("canasta%1").arg(canasta));
    setCursor(Qt::PointingHandCursor);
    // Focus can come by Tab as well as by click, and paintEvent shows it.
    setFocusPolicy(Qt::StrongFocus);
    QLabel* numero = line(labelStyle(ui::theme::kWhite, 22, true));
    numero->setText(QString::number(canasta));
    numero->setObjectName(QStringLiteral("numero"));
    participantes_->setObjectName(QStringLiteral("participantes"));
    estado_->setObjectName(QStringLiteral("estado"));

    // The layout is set on the cell at once, so the labels added below become its children and are
    // deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(2);
    // This stretch and the one after the lines share the spare height, which keeps the three lines
    // in the middle.
    layout->addStretch();
    for (QLabel* label : {numero, participantes_, estado_}) {
        // The cell takes the clicks on its lines.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
    }
    layout->addStretch();
    // Fills the lines for an empty basket. It takes effect only if shown_ starts out different
    // from 0, since an equal count returns early.
    setParticipantes(0);
}

void CanastaCell::setParticipantes(qint64 participantes) {
    if (shown_ == participantes) {
        return;
    }
    shown_ = participantes;
    const Look look = lookFor(participantes);
    border_ = QColor::fromRgba(look.border);
    participantes_->setText(QString::number(participantes) + QStringLiteral("/10"));
    participantes_->setStyleSheet(labelStyle(look.participantes, 15, true));
    estado_->setText(look.estado);
    // Its three lines, as the player sees them: "Canasta 4: 3/10" or "Canasta 4: 10/10,
    // Finalizado".
    QString name = QStringLiteral("Canasta %1: %2").arg(canasta_).arg(participantes_->text());
    // The name already begins with "Canasta", so only another state is added to it.
    if (look.estado != QLatin1String("Canasta")) {
        name += QStringLiteral(", ") + look.estado;
    }
    ui::setAccessibleText(this, name);
    // The labels repaint themselves when their text changes, but the border is painted by the cell
    // and needs this request.
    update();
}

void CanastaCell::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(border_, kBorderWidth);
    if (hasFocus()) {
        pen.setWidthF(2 * kBorderWidth);
    }
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgba(ui::theme::kBlack));
    // A pen is centred on its path, so half of its width would fall outside the cell and be cut
    // off. The inset is 0.75 normally and 1.5 with focus, when the pen is 3 wide.
    const qreal inset = pen.widthF() / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerRadius,
                            kCornerRadius);
    if (hasFocus()) {
        // The keyboard's place, in white inside the border whose colour tells the players.
        painter.setPen(QPen(QColor::fromRgba(ui::theme::kWhite), kBorderWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal ring = 3 * kBorderWidth;
        painter.drawRoundedRect(QRectF(rect()).adjusted(ring, ring, -ring, -ring),
                                kCornerRadius - ring, kCornerRadius - ring);
    }
}

} // namespace cascalux::canastas
