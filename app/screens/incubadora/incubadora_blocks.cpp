/*
 * Turns the incubator's state into the widgets of the scrolling list, from top to bottom.
 * buildIncubadoraBlocks joins the main block for the current phase, the winner and payout blocks
 * when they apply, and an ending that depends on whether the winner is on show. The builders read
 * the state and keep nothing between calls, so a change becomes visible only when the list is
 * built again. The blocks come back without a parent, and the caller must place them.
 */
#include "app/screens/incubadora/incubadora_blocks.h"

#include "app/game/explorer_urls.h"
#include "app/game/short_text.h"
#include "app/screens/incubadora/incubadora_card.h"
#include "app/screens/incubadora/incubadora_state.h"
#include "app/screens/incubadora/payout_message.h"
#include "app/ui/explorer_link.h"
#include "app/ui/footer/footer.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace cascalux::incubadora {

namespace {

// The colours are 0xAARRGGBB with full alpha. css() drops the alpha, so a translucent value here
// would still come out opaque in a style sheet.
constexpr QRgb kBrightGreen = 0xFF00E676;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kBlue = 0xFF42A5F5;
constexpr QRgb kBlueButton = 0xFF1976D2;
constexpr QRgb kDimmed = 0xFF9E9E9E;
constexpr QRgb kDarkGold = 0xFFD4A72C;
constexpr int kIconSize = 36;

// Shared by the main block and the winner block, which can both be waiting for the event.
const QString kEsperandoGanador = QStringLiteral("⏳ Esperando evento del ganador...");

// QColor::name() gives the "#rrggbb" form that style sheets accept: kOrange becomes "#ff9800".
QString css(QRgb colour) {
    return QColor::fromRgba(colour).name();
}

// Goes through decimal text, so a number wider than 64 bits is shown whole.
QString numberText(const BigInt& number) {
    return QString::fromStdString(number.str());
}

// A centred plain-text label.
QLabel* label(const QString& text, QRgb colour, int points, bool bold,
              const QString& objectName = {}) {
    QLabel* result = ui::theme::text(text, colour);
    result->setAlignment(Qt::AlignCenter);
    // Setting a style sheet replaces the one before it, so the colour is stated again along with
    // size and weight. The closing semicolon lets a caller append further rules, as buildMiHuevo
    // does.
    result->setStyleSheet(QStringLiteral("color: %1; font-size: %2pt; font-weight: %3;")
                              .arg(css(colour))
                              .arg(points)
                              .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    result->setObjectName(objectName);
    return result;
}

// Changes the label it is given and returns the same one, so it can wrap a call that makes a
// label.
QLabel* justified(QLabel* label) {
    label->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    return label;
}

// An emoji drawn as an icon: in its own colours, or in shades of one colour (the glyph's
// lightness kept as the shade, so its drawing stays readable).
QPixmap emojiPixmap(const QString& emoji, int pixels, std::optional<QRgb> tint = std::nullopt) {
    // This format keeps colour and alpha apart, not premultiplied, as the tint loop below expects
    // when it writes pixels with qRgba.
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill they would show around the glyph.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font = ui::theme::font();
    // Three quarters of the box leaves a margin around the glyph: 27 pixels in a 36-pixel icon.
    font.setPixelSize(pixels * 3 / 4);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, emoji);
    // The painter must be finished before the pixels are read and changed directly.
    painter.end();
    if (tint) {
        constexpr int darkest = 140; // of 255: the shade of a black part of the glyph
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Maps the grey range 0 to 255 onto 140 to 255: black gives 140, white 255, and a
                // grey of 128 gives 140 + 57 = 197. In orange (255, 152, 0) that grey becomes
                // (197, 117, 0). The alpha is kept, so the glyph's soft edges stay soft.
                const int shade = darkest + qGray(line[x]) * (255 - darkest) / 255;
                line[x] = qRgba(qRed(*tint) * shade / 255, qGreen(*tint) * shade / 255,
                                qBlue(*tint) * shade / 255, qAlpha(line[x]));
            }
        }
    }
    return QPixmap::fromImage(image);
}

QLabel* icon(const QString& emoji, std::optional<QRgb> tint = std::nullopt) {
    auto* result = new QLabel;
    result->setObjectName(QStringLiteral("icon"));
    result->setPixmap(emojiPixmap(emoji, kIconSize, tint));
    result->setAlignment(Qt::AlignCenter);
    return result;
}

// A block: its parts one under the other, centred.
QWidget* block(const QString& objectName, const QList<QWidget*>& parts) {
    auto* result = new QWidget;
    result->setObjectName(objectName);
    auto* layout = new QVBoxLayout(result);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* part : parts) {
        // A part with a limited width, such as one given a fixed size, is centred. The others get
        // no alignment and fill the width of the block, so labels have to centre their own text.
        layout->addWidget(
            part, 0, part->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignHCenter : Qt::Alignment());
    }
    return result;
}

// The fixed size limits the maximum width, which is what makes block() centre the widget instead
// of stretching it. Call it after text, icon and style are set: the size hint is read once and
// later changes do not enlarge the widget.
QWidget* fixedCentre(QWidget* widget) {
    widget->setFixedSize(widget->sizeHint());
    return widget;
}

QWidget* avisoVrf() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("avisoVrf"));
    // The selector names this one frame because QLabel is itself a QFrame; a plain QFrame rule
    // would also draw the border around the icon and the text inside.
    box->setStyleSheet(QStringLiteral("QFrame#avisoVrf { background-color: rgba(255, 235, 59, 24); "
                                      "border: 1px solid %1; border-radius: 8px; }")
                           .arg(css(ui::theme::kYellow)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->addWidget(icon(QStringLiteral("⚠️")), 0, Qt::AlignVCenter);
    QLabel* text = ui::theme::text(
        QStringLiteral("Sorteo seguro, íntegro e inmutable con el Sistema VRF de un Oráculo. "
                       "Revisa el contrato en la blockchain."),
        kDarkGold);
    row->addWidget(text, 1);
    return box;
}

// The layout shared by both timed phases: the title with the time left, an optional notice and the
// animation. A null aviso leaves the notice out.
QWidget* faseBlock(const QString& objectName, const QString& title, QRgb colour,
                   const IncubadoraState& state, const IncubadoraBlockActions& actions,
                   QWidget* aviso) {
    // The title must end in its own separator, since the time is joined directly to it: with 125
    // seconds left the line ends in ": 02:05".
    QList<QWidget*> parts{label(title + formatDurationHMS(state.tiempoRestante()), colour, 15, true,
                                QStringLiteral("tituloFase"))};
    if (aviso) {
        parts.append(aviso);
    }
    // The view comes from the screen rather than being made here, so that an animation already
    // running can be moved into the new block.
    parts.append(actions.animacion(animacionDeFase(state)));
    return block(objectName, parts);
}

// The poll countdown while polling runs; when a slow node keeps the read past its period, that
// the read is on its way.
QString proximaActualizacion(const IncubadoraState& state) {
    if (!state.pollingActivo()) {
        return QString();
    }
    if (state.segundosProximaActualizacion() > 0) {
        return QStringLiteral("Próxima actualización en %1s")
            .arg(state.segundosProximaActualizacion());
    }
    // At 0 seconds with no read under way the text is empty, and participantesBlock then adds no
    // line.
    return state.consultandoParticipantes() ? QStringLiteral("🔄 Actualizando participantes...")
                                            : QString();
}

QWidget* participantesBlock(const IncubadoraState& state, const IncubadoraBlockActions& actions) {
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The stretches on both sides keep the icon and the count together in the middle of the row.
    rowLayout->addStretch();
    rowLayout->addWidget(icon(QStringLiteral("👥")));
    rowLayout->addWidget(label(QStringLiteral("Participantes ") +
                                   numberText(state.participantes()) + QStringLiteral("/10"),
                               ui::theme::kYellow, 15, true, QStringLiteral("participantes")));
    rowLayout->addStretch();

    auto* informacion = new QPushButton(QStringLiteral("Mostrar información importante"));
    informacion->setObjectName(QStringLiteral("informacionButton"));
    informacion->setCursor(Qt::PointingHandCursor);
    informacion->setIcon(emojiPixmap(QStringLiteral("ℹ️"), 32));
    informacion->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border-color: %1; color: white; }"
                       "QPushButton:hover { background-color: #1E88E5; border-color: #1E88E5; }")
            .arg(css(kBlueButton)));
    // connect stores its own copy of the function, so it may outlive the actions object of the
    // caller. With the button as context, the connection ends when the button is deleted in the
    // next rebuild.
    QObject::connect(informacion, &QPushButton::clicked, informacion, actions.mostrarInformacion);

    // The button is measured here, once its icon and style are in place.
    QList<QWidget*> parts{row, fixedCentre(informacion)};
    if (QString line = proximaActualizacion(state); !line.isEmpty()) {
        parts.append(
            label(std::move(line), kDimmed, 9, false, QStringLiteral("proximaActualizacion")));
    }
    return block(QStringLiteral("bloqueParticipantes"), parts);
}

// The main block once the timers have run out and no winner has been received.
QWidget* esperandoGanadorBlock() {
    return block(
        QStringLiteral("bloqueEsperandoGanador"),
        {icon(QStringLiteral("⌛"), kOrange),
         label(kEsperandoGanador, kOrange, 13, true, QStringLiteral("esperandoGanador")),
         label(QStringLiteral("La blockchain todavía no ha reflejado el evento en el nodo."),
               kDimmed, 10, false)});
}

} // namespace

// Both fields are padded to two digits: 125 seconds give "02:05" and 9 seconds give "00:09".
QString formatDurationHMS(std::chrono::seconds duration) {
    const qint64 total = duration.count();
    return QStringLiteral("%1:%2")
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

// Every state other than the egg-opening phase gets the incubator animation. The path is relative;
// the screen resolves it against its assets directory.
QString animacionDeFase(const IncubadoraState& state) {
    return state.faseAbriendoHuevo() ? QStringLiteral("assets/animations/abriendo_huevo.json")
                                     : QStringLiteral("assets/animations/incubadora.json");
}

// The order of the tests decides what is shown: a running phase comes before the thanks, and the
// thanks before the participants. The waiting block is what remains.
QWidget* buildMainBlock(const IncubadoraState& state, const IncubadoraBlockActions& actions) {
    if (state.faseEnviandoHuevos()) {
        return faseBlock(QStringLiteral("bloqueFaseEnviando"),
                         QStringLiteral("⏱️ Cargando huevos en la incubadora: "), kBrightGreen,
                         state, actions, avisoVrf());
    }
    if (state.faseAbriendoHuevo()) {
        return faseBlock(QStringLiteral("bloqueFaseAbriendo"),
                         QStringLiteral("🕵️ Buscando huevo ganador: "), kOrange, state,
                         actions, nullptr);
    }
    if (state.mostrarGanador()) {
        return block(
            QStringLiteral("bloqueGracias"),
            {label(QStringLiteral("🙏 ¡Gracias por participar!"), ui::theme::kYellow, 15, true)});
    }
    // The participants stay while the timers still have to finish, and also when they are done and
    // a winner has been received but is not yet on show.
    if (!state.temporizadoresFinalizados() || state.ganadorRecibido()) {
        return participantesBlock(state, actions);
    }
    return esperandoGanadorBlock();
}

// Returns null before the draw starts and once the winner's own card is on show, so the winner is
// not announced twice. In between it shows the number and the shortened address when the winner is
// complete, or the waiting text until then.
QWidget* buildEstadoGanador(const IncubadoraState& state) {
    if (!state.sorteoIniciado() || state.mostrarGanador()) {
        return nullptr;
    }
    if (state.ganadorCompleto()) {
        return block(
            QStringLiteral("estadoGanador"),
            {icon(QStringLiteral("🏆")),
             label(QStringLiteral("El ganador fue el Nº ") + numberText(state.numeroGanador()),
                   ui::theme::kYellow, 13, true, QStringLiteral("ganadorNumero")),
             label(game::shortText(state.direccionGanador()), kDimmed, 10, false,
                   QStringLiteral("ganadorDireccion"))});
    }
    return block(QStringLiteral("estadoGanador"),
                 {icon(QStringLiteral("⌛"), kOrange),
                  label(kEsperandoGanador, kOrange, 13, true, QStringLiteral("esperandoGanador"))});
}

// Returns null when the payouts give no message, and the list then has no panel.
QWidget* buildMensajePagos(const IncubadoraState& state) {
    const std::optional<PayoutMessage> message = payoutMessage(state.pagos());
    if (!message) {
        return nullptr;
    }
    // A refund is shown in green; the other tones share the orange.
    const QRgb colour = message->tone == PayoutMessage::Tone::Refund ? kBrightGreen : kOrange;
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("mensajePagos"));
    panel->setStyleSheet(QStringLiteral("QFrame#mensajePagos { background-color: rgba(255, 255, "
                                        "255, 20); border: 2px solid %1; border-radius: 12px; }")
                             .arg(css(colour)));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(
        label(message->title, colour, 12, true, QStringLiteral("mensajePagosTitulo")));
    QLabel* text = justified(ui::theme::text(message->text));
    text->setObjectName(QStringLiteral("mensajePagosTexto"));
    layout->addWidget(text);
    return panel;
}

QWidget* buildMiHuevo(const IncubadoraState& state) {
    auto* card = new IncubadoraCard(QSize(140, 180), 80, kBlue, false);
    QLabel* numero =
        label(QString::number(state.miNumero()), kBlue, 40, true, QStringLiteral("miNumero"));
    // The later declaration of a property wins, so 900 replaces the bold weight set by label().
    numero->setStyleSheet(numero->styleSheet() + QStringLiteral("font-weight: 900;"));
    card->contentLayout()->addWidget(numero);
    return block(QStringLiteral("miHuevo"),
                 {label(QStringLiteral("🎯 TU NÚMERO"), kBlue, 14, true), card});
}

QWidget* buildGanadorDestacado(const IncubadoraState& state) {
    auto* card = new IncubadoraCard(QSize(180, 220), 90, ui::theme::kYellow, true);
    card->contentLayout()->addWidget(label(numberText(state.numeroGanador()), ui::theme::kYellow,
                                           36, true, QStringLiteral("numeroGanador")));
    card->contentLayout()->addWidget(label(game::shortText(state.direccionGanador()),
                                           ui::theme::kWhite, 10, false,
                                           QStringLiteral("direccionGanador")));
    card->contentLayout()->addWidget(label(QStringLiteral("¡FELICIDADES!"), kBrightGreen, 12, true,
                                           QStringLiteral("felicidades")));
    QList<QWidget*> parts{label(QStringLiteral("🏆 GANADOR"), ui::theme::kYellow, 15, true), card};
    // The link is added only when the explorer has a page for the address; otherwise the card
    // stands alone.
    if (const auto page = game::ExplorerUrls::ofBuild().address(state.direccionGanador())) {
        parts.append(new ui::ExplorerLink(*page));
    }
    return block(QStringLiteral("ganadorDestacado"), parts);
}

// The seconds are fixed text at the time of building, so the countdown moves only as the list is
// rebuilt.
QWidget* buildLimpiandoIncubadora(const IncubadoraState& state) {
    return block(QStringLiteral("limpiandoIncubadora"),
                 {icon(QStringLiteral("👐"), kDimmed),
                  label(QStringLiteral("🧹 Limpiando incubadora..."), kDimmed, 11, false),
                  label(QStringLiteral("Saliendo en %1 segundos").arg(state.segundosSalida()),
                        kDimmed, 11, false, QStringLiteral("saliendoEn"))});
}

QList<QWidget*> buildIncubadoraBlocks(const IncubadoraState& state,
                                      const IncubadoraBlockActions& actions) {
    QList<QWidget*> blocks{buildMainBlock(state, actions)};
    // Both builders run before the loop starts, and each may return null. Nulls must not enter the
    // list, because the screen calls show() on every block in it.
    for (QWidget* optional : {buildEstadoGanador(state), buildMensajePagos(state)}) {
        if (optional) {
            blocks.append(optional);
        }
    }
    // With the winner on show, the card and the exit countdown take the place of the player's
    // number and the footer, so the list never holds both endings.
    if (state.mostrarGanador()) {
        blocks << buildGanadorDestacado(state) << buildLimpiandoIncubadora(state);
    } else {
        blocks << buildMiHuevo(state) << new ui::Footer;
    }
    return blocks;
}

} // namespace cascalux::incubadora
