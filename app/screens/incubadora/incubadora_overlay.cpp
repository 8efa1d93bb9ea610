/*
 * Covers the incubator's list with a dimmed layer and a message box, and passes the player's input
 * to the state. The overlay is a sibling of the covered widget, so an event filter copies that
 * widget's moves and resizes, and a resize lays the box out again through place. The check box and
 * the button only call the state; the picture changes when render reads the state back.
 */
#include "app/screens/incubadora/incubadora_overlay.h"

#include "app/screens/incubadora/incubadora_state.h"
#include "app/ui/accessibility.h"
#include "app/ui/keyboard_focus.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cascalux::incubadora {

namespace {

constexpr QRgb kDim = 0xB0000000;
constexpr int kMargin = 16;
constexpr int kPadding = 14;
const QString kTitulo = QStringLiteral("⚠️ ¡Ya estás participando!");

} // namespace

IncubadoraOverlay::IncubadoraOverlay(QWidget* covered, IncubadoraState& state)
    : QWidget(covered->parentWidget())
    , covered_(covered)
    , state_(state)
    , panel_(new QFrame(this))
    , scroll_(new QScrollArea(panel_)) {
    setObjectName(QStringLiteral("mensajeParticipando"));
    panel_->setObjectName(QStringLiteral("mensajePanel"));
    panel_->setStyleSheet(QStringLiteral("QFrame#mensajePanel { background-color: black; "
                                         "border: 2px solid %1; border-radius: 12px; }")
                              .arg(QColor::fromRgba(ui::theme::kYellow).name()));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"
                                          "QScrollArea > QWidget > QWidget "
                                          "{ background: transparent; }"));
    // buildContent sets noMostrar_, which the render call below needs.
    scroll_->setWidget(buildContent());
    ui::setAccessibleText(scroll_, kTitulo);
    // A sibling gets no geometry from the covered widget, so the overlay watches that widget's
    // events. The geometry is copied once here because changes made earlier did not reach the
    // filter.
    covered_->installEventFilter(this);
    setGeometry(covered_->geometry());
    hide();
    render();
}

QWidget* IncubadoraOverlay::buildContent() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    QLabel* title = ui::theme::text(kTitulo, ui::theme::kYellow);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(title->styleSheet() +
                         QStringLiteral("font-weight: bold; font-size: 14pt;"));
    layout->addWidget(title);

    QLabel* text = ui::theme::text(QStringLiteral(
        "Ya estás participando aunque salgas de la App. Lee la información importante del botón "
        "ante cualquier duda.\n\nCuando se llene la canasta inician los temporizadores para dar "
        "oportunidad a la Blockchain.\n\n"));
    text->setObjectName(QStringLiteral("mensajeTexto"));
    text->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    layout->addWidget(text);

    noMostrar_ = new QCheckBox(QStringLiteral("No volver a mostrar"));
    noMostrar_->setObjectName(QStringLiteral("noMostrarCheck"));
    connect(noMostrar_, &QCheckBox::toggled, this,
            [this](bool marcado) { state_.setNoMostrarMarcado(marcado); });
    layout->addWidget(noMostrar_);

    QPushButton* entendido = ui::theme::filledButton(QStringLiteral("Entendido"));
    entendido->setObjectName(QStringLiteral("entendidoButton"));
    // The task starts at the call and runs on without being awaited; entendido handles a failed
    // save itself.
    connect(entendido, &QPushButton::clicked, this, [this] { state_.entendido(); });
    layout->addWidget(entendido);
    return content;
}

void IncubadoraOverlay::render() {
    // Without the blocker, setChecked would fire toggled and write the value just read back into
    // the state, which asks for another rebuild.
    const QSignalBlocker blocker(noMostrar_);
    noMostrar_->setChecked(state_.noMostrarMarcado());
    ui::setLayerShown(this, covered_, state_.mostrarMensaje());
}

bool IncubadoraOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Both events arrive after the change, so geometry() already has the new value. The event is
    // passed on, not consumed.
    if (watched == covered_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        setGeometry(covered_->geometry());
    }
    return QWidget::eventFilter(watched, event);
}

void IncubadoraOverlay::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kDim));
}

void IncubadoraOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The box takes 80 % of the window's width and the height its content needs, as far as the
// covered area allows; beyond that its content scrolls.
void IncubadoraOverlay::place() {
    // With a window and overlay 1000 wide the box takes 800, not 968; at 100 wide the margins win
    // and it takes 68 instead of 80.
    const int width = qMin(window()->width() * 8 / 10, this->width() - 2 * kMargin);
    const int inner = width - 2 * kPadding;
    QWidget* content = scroll_->widget();
    content->ensurePolished(); // style-sheet fonts change the height measured below
    // Wrapped text grows taller as it gets narrower, so its height is asked for the inner width,
    // 772 for a box of 800.
    const int needed = content->hasHeightForWidth() ? content->heightForWidth(inner)
                                                    : content->sizeHint().height();
    const int height = qMin(needed + 2 * kPadding, this->height() - 2 * kMargin);
    // An overlay lower than 32 pixels makes the height negative; it becomes 0.
    QRect box(0, 0, width, qMax(height, 0));
    box.moveCenter(rect().center());
    panel_->setGeometry(box);
    scroll_->setGeometry(panel_->rect().adjusted(kPadding, kPadding, -kPadding, -kPadding));
}

} // namespace cascalux::incubadora
