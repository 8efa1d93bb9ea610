/*
 * Covers the parent with a dimming layer, centres a framed box on it and reports the player's
 * clicks as signals. It neither hides itself nor stores the tick: whoever receives the signals
 * does that. The constructor builds the box and starts watching the parent; from then on a resize
 * of the parent, or being shown, leads to place. place sizes the box in two rounds through
 * placeBox, the first to measure and the second to fit the content.
 */
#include "app/screens/canastas/bienvenida_overlay.h"

#include "app/screens/canastas/canastas_style.h"
#include "app/screens/canastas/canastas_texts.h"
#include "app/ui/accessibility.h"
#include "app/ui/boxes.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace cascalux::canastas {

namespace {

// Black at 54 %.
constexpr QRgb kBarrier = 0x8A000000;
// Shares of the parent's size: in a parent of 400 x 700 the box is 320 wide and at most 595 high.
constexpr double kWidthShare = 0.80;
constexpr double kMaxHeightShare = 0.85;
constexpr int kBoxPadding = 20;

} // namespace

BienvenidaOverlay::BienvenidaOverlay(QWidget* parent)
    : QWidget(parent)
    , box_(new QFrame(this))
    , scroll_(new QScrollArea(box_))
    , noMostrar_(new QCheckBox(texts::kNoVolverAMostrar)) {
    setObjectName(QStringLiteral("bienvenidaOverlay"));
    box_->setObjectName(QStringLiteral("avisosBox"));
    box_->setStyleSheet(QStringLiteral("QFrame#avisosBox { background-color: %1; "
                                       "border: 2px solid %2; border-radius: 12px; }")
                            .arg(QColor::fromRgba(ui::theme::kBlack).name(),
                                 QColor::fromRgba(ui::theme::kYellow).name()));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(buildContent());
    ui::setAccessibleText(scroll_, texts::kAvisosTitulo);
    auto* boxLayout = new QVBoxLayout(box_);
    // The right padding is split: 10 here and 10 inside the content. The text keeps 20 on both
    // sides, while the scroll bar stands in between, nearer to the border.
    boxLayout->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding / 2, kBoxPadding);
    boxLayout->addWidget(scroll_);
    // A child is not told when its parent is resized, so the overlay filters the parent's events.
    // This also means that parent must not be null.
    parent->installEventFilter(this);
}

// The box's clicked signal comes from the player alone, so setting the tick here does not emit
// marcadoClicked.
void BienvenidaOverlay::setMarcado(bool marcado) {
    noMostrar_->setChecked(marcado);
}

QWidget* BienvenidaOverlay::buildContent() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, kBoxPadding / 2, 0);
    layout->setSpacing(12);

    QLabel* title = ui::fixedText(texts::kAvisosTitulo, ui::theme::kYellow);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(labelStyle(ui::theme::kYellow, 20, true));
    layout->addWidget(title);
    QLabel* avisos = ui::fixedText(texts::kAvisos);
    avisos->setObjectName(QStringLiteral("avisosText"));
    avisos->setAlignment(Qt::AlignJustify);
    avisos->setStyleSheet(labelStyle(ui::theme::kWhite, 16));
    layout->addWidget(avisos);

    noMostrar_->setObjectName(QStringLiteral("noMostrarCheckBox"));
    connect(noMostrar_, &QCheckBox::clicked, this, &BienvenidaOverlay::marcadoClicked);
    layout->addWidget(noMostrar_);
    QPushButton* entendido = ui::theme::filledButton(texts::kEntendido);
    entendido->setObjectName(QStringLiteral("entendidoButton"));
    connect(entendido, &QPushButton::clicked, this, &BienvenidaOverlay::entendidoClicked);
    layout->addWidget(entendido, 0, Qt::AlignHCenter);
    return content;
}

// Only watches: the base class's answer is returned, so the parent still gets its event.
bool BienvenidaOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

// Raised above siblings that may have been added since, and placed here because the parent may not
// have been resized after the overlay was made.
void BienvenidaOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    raise();
    place();
}

void BienvenidaOverlay::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kBarrier));
}

// Accepting is what stops the press; an ignored one would be passed on to the parent.
void BienvenidaOverlay::mousePressEvent(QMouseEvent* event) {
    // Nothing beneath the notice can be used while it is shown.
    event->accept();
}

void BienvenidaOverlay::place() {
    const QRect area = parentWidget()->rect();
    setGeometry(area);
    const int width = static_cast<int>(area.width() * kWidthShare);
    const int maxHeight = static_cast<int>(area.height() * kMaxHeightShare);
    box_->ensurePolished(); // style-sheet fonts and borders change the measures below
    // Lay the box out once to learn what its border and padding take, then give the content the
    // height it needs, as far as the window allows.
    placeBox(width, maxHeight);
    // If border and padding take 44, content that needs 400 gives a box of 444; content that needs
    // 900 is held at maxHeight and scrolls.
    const int chrome = box_->height() - scroll_->height();
    // Measured as if the scroll bar were shown. The narrower text wraps into at least as many
    // lines, so the height is enough with or without the bar.
    const int contentWidth = scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width();
    placeBox(width, qMin(maxHeight, chrome + scroll_->widget()->heightForWidth(contentWidth)));
}

// Centres the box, for example at x 40 for a width of 320 in 400. The layout is applied by hand
// because place reads the size of scroll_ straight after the first call and cannot wait for Qt to
// do it later.
void BienvenidaOverlay::placeBox(int width, int height) {
    box_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    box_->layout()->setGeometry(box_->contentsRect());
}

} // namespace cascalux::canastas
