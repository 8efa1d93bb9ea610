/*
 * Holds the incubator screen's widgets and redraws them from IncubadoraState. The constructor
 * builds the bar and the page, then the state and the overlay, and starts the state; from then on
 * each changed signal runs render. The state reaches back through the view methods to leave, show
 * a notice or announce the end of the draw. A back request only opens the question, and a yes
 * leads to volverAlNido.
 */
#include "app/screens/incubadora/incubadora.h"

#include "app/screens/incubadora/incubadora_blocks.h"
#include "app/screens/incubadora/incubadora_overlay.h"
#include "app/screens/incubadora/incubadora_state.h"
#include "app/ui/app_bar.h"
#include "app/ui/content_column.h"
#include "app/ui/desktop_notifications.h"
#include "app/ui/keyboard_focus.h"
#include "app/ui/lottie_view.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/notices.h"
#include "app/ui/scroll_page.h"
#include "app/ui/theme.h"

#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace cascalux::incubadora {

namespace {

constexpr int kBlockSpacing = 16;

QLabel* subtitle(const IncubadoraArgs& args) {
    QLabel* label = ui::theme::text(
        QStringLiteral("Nido %1 - Canasta %2").arg(args.nidoId).arg(args.canastaId));
    label->setObjectName(QStringLiteral("subtitulo"));
    label->setAlignment(Qt::AlignCenter);
    // The rules are appended so that those set by the theme stay in force.
    label->setStyleSheet(label->styleSheet() +
                         QStringLiteral("font-weight: bold; font-size: 12pt;"));
    return label;
}

} // namespace

Incubadora::Incubadora(IncubadoraArgs args, QWidget* parent)
    : Incubadora(std::move(args), IncubadoraDependencies::forApp(), parent) {
}

// The initialisers copy what the screen itself needs, because the body moves the dependencies into
// the state.
Incubadora::Incubadora(IncubadoraArgs args, IncubadoraDependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , nidoScreen_(dependencies.nidoScreen)
    , notifier_(dependencies.notifier)
    , preferences_(dependencies.preferences)
    , assetsDirectory_(dependencies.assetsDirectory)
    , dialogs_(this)
    , page_(new ui::ScrollPage) {
    setObjectName(QStringLiteral("incubadora"));
    auto* appBar = new ui::AppBar(QStringLiteral("🥚 Cascalux 🥚"));
    appBar->setBottom(subtitle(args));
    appBar->setMinimumHeight(96);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(page_, 1);

    // The subtitle has been built by now, since args is moved from here on.
    state_ = std::make_unique<IncubadoraState>(std::move(args), *this, std::move(dependencies));
    overlay_ = new IncubadoraOverlay(page_, *state_);
    // render uses the overlay, so the overlay must exist before the signal is connected.
    // Connecting before start() lets a change made during the start be drawn too.
    connect(state_.get(), &IncubadoraState::changed, this, &Incubadora::render);
    state_->start();
    render();
}

Incubadora::~Incubadora() {
    // The state goes while the members it can call through the view still exist, and a last
    // changed signal cannot start a render on a screen being torn down.
    disconnect(state_.get(), nullptr, this, nullptr);
    state_.reset();
}

void Incubadora::volverAlNido() {
    // Outside a navigation stack there is nowhere to go and the call does nothing.
    if (ui::NavigationStack* stack = ui::NavigationStack::of(this)) {
        stack->replaceAll(nidoScreen_());
    }
}

void Incubadora::showNotice(const QString& text) {
    ui::showNotice(this, text);
}

void Incubadora::avisarFinDelSorteo(const QString& titulo, const QString& texto) {
    if (notifier_ && preferences_) {
        ui::notifyIfAway(*notifier_, *preferences_, this, titulo, texto);
    }
}

bool Incubadora::allowBack() {
    // The coroutine runs up to its first wait and goes on by itself after the answer. The request
    // is therefore refused at once, and leaving happens later.
    preguntarSalida();
    return false;
}

QCoro::Task<> Incubadora::preguntarSalida() {
    // The screen can be destroyed while the dialog is open, so members are touched after the wait
    // only if this pointer still holds.
    const QPointer<Incubadora> self(this);
    const bool salir = co_await dialogs_.confirmarSalida();
    // A dialog closed because the screen went answers false.
    if (self && salir) {
        volverAlNido();
    }
}

void Incubadora::render() {
    // The information button is made anew with its block: the keyboard stays on it.
    const ui::FocusKeeper keeper(page_);
    QScrollBar* scroll = page_->verticalScrollBar();
    // Read before the list is emptied, since a shorter page can pull the scroll bar back; it is
    // restored once the new blocks are in.
    const int position = scroll->value();
    // The animation on show is taken out of the blocks that go, so it plays on without a break.
    if (animacion_) {
        animacion_->setParent(nullptr);
    }
    ui::ContentColumn* column = page_->column();
    column->clear();
    const IncubadoraBlockActions actions{
        [this](const QString& assetPath) { return animacion(assetPath); },
        [this] {
            dialogs_.mostrarInformacion();
        }};
    const QList<QWidget*> blocks = buildIncubadoraBlocks(*state_, actions);
    for (QWidget* block : blocks) {
        if (block != blocks.first()) {
            column->addSpacing(kBlockSpacing);
        }
        column->add(block);
        // Shown now rather than on the next turn of the event loop: no frame without the list.
        block->show();
    }
    // No phase runs any more: its animation goes.
    if (animacion_ && animacion_->parent() == nullptr) {
        // Only an animation that no new block took in still lacks a parent here. Deleting it
        // clears the QPointer, so a later phase makes a new one.
        delete animacion_;
    }
    scroll->setValue(position);
    overlay_->render();
    ui::orderFocusByLayout(this);
}

// The view is returned without a parent or still detached by render, and the block that places it
// takes ownership. Another file means another phase: the old view is deleted first, which is
// harmless when there is none.
QWidget* Incubadora::animacion(const QString& assetPath) {
    const QString file = QDir(assetsDirectory_).filePath(assetPath);
    if (!animacion_ || animacion_->filePath() != file) {
        delete animacion_;
        animacion_ = new ui::LottieView(file);
        animacion_->setFixedSize(ui::LottieView::kBoxSize, ui::LottieView::kBoxSize);
    }
    return animacion_;
}

} // namespace cascalux::incubadora
