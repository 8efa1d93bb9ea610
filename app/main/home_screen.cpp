/*
 * Builds the first page and keeps its widgets in step with HomeScreenState. A click on the tick
 * box sets the state, the state's changed signal calls render, and render writes the value back to
 * the button, the tick box and the status line. The enter button works only while the terms are
 * accepted; it makes a nest screen and pushes it on the navigation stack that holds this one.
 */
#include "app/main/home_screen.h"

#include "app/main/home_screen_state.h"
#include "app/resources/terminos/terminos_dialog.h"
#include "app/screens/nido/nido_screen.h"
#include "app/ui/content_column.h"
#include "app/ui/footer/footer.h"
#include "app/ui/measured_label.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/scroll_page.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cascalux::app {

namespace {

QLabel* centredLabel(const QString& text, const QString& style) {
    auto* label = new ui::MeasuredLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace

// Delegates with a factory instead of a finished screen, so each entry into the game gets a new
// NidoScreen and none is built before the player asks for it.
HomeScreen::HomeScreen(QWidget* parent)
    : HomeScreen([] { return new nido::NidoScreen(); }, parent) {
}

// state_ is a child of the screen and is deleted with it. The factory is only stored here;
// enterGame calls it.
HomeScreen::HomeScreen(std::function<QWidget*()> nidoScreen, QWidget* parent)
    : QWidget(parent)
    , nidoScreen_(std::move(nidoScreen))
    , state_(new HomeScreenState(this))
    , enterButton_(new QPushButton(QStringLiteral("Entrar al juego")))
    , termsCheckBox_(new QCheckBox(QStringLiteral("Acepto los Términos y Condiciones")))
    , termsStatus_(new ui::MeasuredLabel(QString())) {
    setObjectName(QStringLiteral("homeScreen"));
    // The page is in place before its content: each widget that changes parents makes the
    // scroll area lay out everything it holds again, and the emoji are costly to measure.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new ui::ScrollPage(this);
    layout->addWidget(page);
    page->setColumnAlignment(Qt::AlignVCenter);
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); // the page is short
    ui::ContentColumn* column = page->column();

    column->add(centredLabel(QStringLiteral("🥚 Cascalux 🥚"),
                             QStringLiteral("color: %1; font-size: 26pt; font-weight: bold;")
                                 .arg(QColor::fromRgba(ui::theme::kYellow).name())));
    column->add(centredLabel(QStringLiteral("🎮 ¡Juego Blockchain Descentralizado!\n🏆 ¡90% para "
                                            "el ganador!\n¡¡Dale huevo!!"),
                             QStringLiteral("color: #ffffff; font-size: 13pt;")));
    column->addSpacing(24);

    enterButton_->setObjectName(QStringLiteral("enterButton"));
    enterButton_->setCursor(Qt::PointingHandCursor);
    column->add(enterButton_, Qt::AlignHCenter);

    termsCheckBox_->setObjectName(QStringLiteral("termsCheckBox"));
    column->add(termsCheckBox_, Qt::AlignHCenter);

    termsStatus_->setObjectName(QStringLiteral("termsStatus"));
    termsStatus_->setAlignment(Qt::AlignCenter);
    column->add(termsStatus_);

    QPushButton* termsButton =
        ui::theme::outlinedButton(QStringLiteral("Ver Términos y Condiciones"));
    termsButton->setObjectName(QStringLiteral("termsButton"));
    column->add(termsButton, Qt::AlignHCenter);
    column->add(new ui::Footer);

    // The tick box reports to the state and not to the button, so a new widget that depends on the
    // terms needs a line in render and no connection of its own.
    connect(state_, &HomeScreenState::changed, this, &HomeScreen::render);
    connect(termsCheckBox_, &QCheckBox::toggled, state_, &HomeScreenState::setTermsAccepted);
    connect(enterButton_, &QPushButton::clicked, this, &HomeScreen::enterGame);
    connect(termsButton, &QPushButton::clicked, this, &HomeScreen::showTerms);
    // The state emits nothing for its initial value, so this first call is what disables the
    // button and shows the yellow request to accept.
    render();
}

// Copies the state into the widgets and never the other way, so it can be called again at any
// time.
void HomeScreen::render() {
    const bool accepted = state_->termsAccepted();
    enterButton_->setEnabled(accepted);
    {
        // Where setChecked changes the box it emits toggled, which would call setTermsAccepted
        // from inside render. After a player's own click the box already has the value and
        // setChecked does nothing.
        const QSignalBlocker blocker(termsCheckBox_);
        termsCheckBox_->setChecked(accepted);
    }
    termsStatus_->setText(
        accepted ? QStringLiteral("✅ Términos aceptados. Ya puedes entrar al juego.")
                 : QStringLiteral("Debes aceptar los Términos y Condiciones para poder jugar"));
    ui::theme::setTextColor(termsStatus_, accepted ? ui::theme::kGreen : ui::theme::kYellow);
}

void HomeScreen::enterGame() {
    // Without a navigation stack around this screen the click has no effect, and no nest screen is
    // made that nobody would own.
    if (ui::NavigationStack* stack = ui::NavigationStack::of(this)) {
        stack->push(nidoScreen_());
    }
}

void HomeScreen::showTerms() {
    (new TerminosDialog(this))->present();
}

} // namespace cascalux::app
