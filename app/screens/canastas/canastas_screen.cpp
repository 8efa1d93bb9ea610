/*
 * Builds the widgets and stands between them and the state. Taps and buttons call into
 * CanastasScreenState; its changed signal leads to render, which reads the values back and hands
 * them to the widgets. In the other direction the state reaches the player through the
 * CanastasView overrides, which mostly pass the call on to dialogs_. The widgets must exist before
 * the first render, and teardown cuts the signals before the state goes.
 */
#include "app/screens/canastas/canastas_screen.h"

#include "app/game/balance_text.h"
#include "app/screens/canastas/bienvenida_overlay.h"
#include "app/screens/canastas/canastas_grid.h"
#include "app/screens/canastas/canastas_screen_state.h"
#include "app/screens/canastas/canastas_style.h"
#include "app/screens/canastas/canastas_texts.h"
#include "app/ui/app_bar.h"
#include "app/ui/boxes.h"
#include "app/ui/content_column.h"
#include "app/ui/footer/footer.h"
#include "app/ui/keyboard_focus.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/notices.h"
#include "app/ui/scroll_page.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::canastas {

namespace {

constexpr int kTitleSize = 26;
constexpr int kSubtitleSize = 18;
constexpr int kPageTextSize = 14;

QLabel* pageText(const QString& text) {
    QLabel* label = ui::fixedText(text);
    label->setStyleSheet(labelStyle(ui::theme::kWhite, kPageTextSize));
    return label;
}

} // namespace

CanastasScreen::CanastasScreen(CanastasArgs args, QWidget* parent)
    : CanastasScreen(std::move(args), CanastasDependencies::forApp(), parent) {
}

// dialogs_ is declared before state_, so it takes incubadoraScreen while dependencies is still
// whole; state_ then moves from it. The other order would hand the dialogs a moved-from value.
CanastasScreen::CanastasScreen(CanastasArgs args, CanastasDependencies dependencies,
                               QWidget* parent)
    : QWidget(parent)
    , dialogs_(this, dependencies.incubadoraScreen)
    , state_(
          std::make_unique<CanastasScreenState>(std::move(args), *this, std::move(dependencies))) {
    setObjectName(QStringLiteral("canastasScreen"));
    base_ = new QWidget(this);
    auto* baseLayout = new QVBoxLayout(base_);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    baseLayout->setSpacing(0);
    baseLayout->addWidget(buildHeader());
    baseLayout->addWidget(buildPage(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(base_);

    // Created after base_ and left out of the layout, so it stacks above the page instead of
    // taking a share of its height. It stays hidden until render asks the state.
    bienvenida_ = new BienvenidaOverlay(this);
    bienvenida_->hide();
    // A tick changes only the state's flag, and render writes it back to the box. It is stored
    // when "Entendido" is pressed.
    connect(bienvenida_, &BienvenidaOverlay::marcadoClicked, this,
            [this](bool marcado) { state_->setNoMostrarMarcado(marcado); });
    connect(bienvenida_, &BienvenidaOverlay::entendidoClicked, this,
            [this] { state_->entendido(); });

    // What start sets at once shows in the one render below, and what comes later through
    // changed.
    state_->start();
    connect(state_.get(), &CanastasScreenState::changed, this, &CanastasScreen::render);
    render();
}

CanastasScreen::~CanastasScreen() {
    lifetime_.end();
    // The state ends while the view is still whole, and nothing it signals on its way out
    // reaches the view. A notice lives on the window: it goes with the screen.
    disconnect(state_.get(), nullptr, this, nullptr);
    // The state ends its own lifetime here, so its suspended coroutines find their guard false
    // when they resume.
    state_.reset();
    dialogs_.closeNotice();
}

const CanastasArgs& CanastasScreen::args() const {
    return state_->args();
}

QWidget* CanastasScreen::buildHeader() {
    auto* appBar = new ui::AppBar(texts::kTitulo);
    appBar->titleLabel()->setStyleSheet(labelStyle(ui::theme::kYellow, kTitleSize, true));

    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel* subtitle = ui::fixedText(texts::kSubtitulo);
    subtitle->setObjectName(QStringLiteral("subtitulo"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(labelStyle(ui::theme::kWhite, kSubtitleSize));
    layout->addWidget(subtitle);

    // Empty until render fills it in.
    balanceLabel_ = ui::theme::text(QString());
    layout->addLayout(ui::balanceRow(balanceLabel_, [this] { state_->fetchBalance(); }));
    appBar->setBottom(block);
    return appBar;
}

QWidget* CanastasScreen::buildPage() {
    auto* page = new ui::ScrollPage;
    ui::ContentColumn* column = page->column();
    QLabel* nota = pageText(texts::kNota);
    nota->setObjectName(QStringLiteral("nota"));
    nota->setAlignment(Qt::AlignJustify);
    column->add(nota);
    QLabel* instrucciones = pageText(texts::kInstrucciones);
    instrucciones->setObjectName(QStringLiteral("instrucciones"));
    column->add(instrucciones);
    grid_ = new CanastasGrid;
    // The entry runs on its own and reports its own failures.
    connect(grid_, &CanastasGrid::tapped, this,
            [this](int canasta) { state_->entrarCanasta(canasta); });
    column->add(grid_);
    column->add(new ui::Footer);
    return page;
}

// Rereads everything on each change. A basket without a count yet reads as 0: if only basket 3 was
// set, to 12, its cell gets 12 and the others 0.
void CanastasScreen::render() {
    balanceLabel_->setText(game::balanceText(state_->balanceBnb()));
    grid_->render([this](int canasta) { return state_->participantes(canasta); });
    bienvenida_->setMarcado(state_->noMostrarMarcado());
    // Nothing beneath the notice takes the keyboard either.
    ui::setLayerShown(bienvenida_, base_, state_->mostrarMensajeBienvenida());
}

void CanastasScreen::showNotice(CanastasNotice notice) {
    dialogs_.showNotice(notice);
}

void CanastasScreen::closeNotice() {
    dialogs_.closeNotice();
}

// Hands back the dialog's own task, so no coroutine frame here refers to the screen during the
// wait.
QCoro::Task<bool> CanastasScreen::confirmarEntrada(int canasta, qint64 participantes) {
    return dialogs_.confirmarEntrada(canasta, participantes);
}

QCoro::Task<> CanastasScreen::mostrarDialogo(QString title, QString message, QRgb background) {
    return dialogs_.mostrarDialogo(std::move(title), std::move(message), background);
}

QCoro::Task<> CanastasScreen::entradaEnviada(QString transactionHash) {
    return dialogs_.entradaEnviada(std::move(transactionHash));
}

void CanastasScreen::avisar(QString text) {
    // The ui:: is needed: unqualified, the name would find the member that takes a CanastasNotice.
    ui::showNotice(this, text);
}

void CanastasScreen::abrirIncubadora(const incubadora::IncubadoraArgs& args) {
    dialogs_.abrirIncubadora(args);
}

bool CanastasScreen::allowBack() {
    if (leaving_) {
        return true;
    }
    // Not awaited: the question goes on by itself while this request is answered with a refusal.
    confirmarSalida();
    return false;
}

QCoro::Task<> CanastasScreen::confirmarSalida() {
    const auto shown = lifetime_.guard();
    const bool salir = co_await dialogs_.confirmarSalida();
    // The guard is tested before any member is used, as the screen may have gone during the
    // question.
    if (!shown || !salir) {
        co_return;
    }
    ui::NavigationStack* stack = ui::NavigationStack::of(this);
    // Another screen may have come on top meanwhile, and pop must not take that one off. leaving_
    // then stays false, so the next back request asks again.
    if (stack && stack->top() == this) {
        leaving_ = true;
        stack->pop();
    }
}

void CanastasScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After a pause this also fetches at once, rather than leaving the old balance up for a whole
    // timer period.
    state_->reanudarLecturas();
}

void CanastasScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Stops only the timer; a read already under way still updates the balance.
    state_->pausarLecturas();
}

} // namespace cascalux::canastas
