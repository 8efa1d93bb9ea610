/*
 * Builds the history screen and redraws it from its state. The state owns the data and the reading
 * of the chain; the widgets hold nothing that render cannot set again. Control goes one way round:
 * the cancel button calls the state, the state emits changed, and render copies totals, progress,
 * notice and rows into the widgets. The constructor must build every widget before its first
 * render, and the destructor ends the state before the widgets go.
 */
#include "app/screens/historial/historial_screen.h"

#include "app/screens/historial/historial_row_list.h"
#include "app/screens/historial/historial_screen_state.h"
#include "app/screens/historial/historial_texts.h"
#include "app/ui/app_bar.h"
#include "app/ui/box.h"
#include "app/ui/boxes.h"
#include "app/ui/content_column.h"
#include "app/ui/progress_bar.h"
#include "app/ui/scroll_page.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::historial {

namespace {

// The bar takes whole numbers, so the fraction read is scaled to this many steps: 0.25 shows as
// 250.
constexpr int kBarSteps = 1000;

QLabel* named(QLabel* label, const QString& objectName) {
    label->setObjectName(objectName);
    return label;
}

// A box around one widget.
QWidget* boxed(QWidget* content, const QString& objectName) {
    auto* box = new ui::Box(objectName);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(content);
    return box;
}

} // namespace

HistorialScreen::HistorialScreen(HistorialArgs args, QWidget* parent)
    : HistorialScreen(std::move(args), HistorialDependencies::forApp(), parent) {
}

// The initialisers run in the order the members are declared. state_ has to stay ahead of list_,
// which takes the explorer's addresses from it.
HistorialScreen::HistorialScreen(HistorialArgs args, HistorialDependencies dependencies,
                                 QWidget* parent)
    : QWidget(parent)
    , state_(std::make_unique<HistorialScreenState>(std::move(args), std::move(dependencies)))
    , page_(new ui::ScrollPage(this))
    , totals_(named(ui::theme::text(QString()), QStringLiteral("historialTotales")))
    , notice_(
          named(ui::theme::text(QString(), ui::theme::kYellow), QStringLiteral("historialAviso")))
    , empty_(named(ui::fixedText(texts::kVacio), QStringLiteral("historialVacio")))
    , list_(new HistorialRowList(state_->explorer())) {
    setObjectName(QStringLiteral("historialScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ui::AppBar(texts::kTitle, this));
    layout->addWidget(page_, 1);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(boxed(totals_, QStringLiteral("historialTotalesBox")));
    // Sets bar_, blocks_ and cancelar_ as well as the widget returned; they are null until then,
    // and render uses them.
    reading_ = buildReading();
    column->addWidget(reading_);
    column->addWidget(notice_);
    column->addWidget(empty_);
    column->addWidget(list_);
    page_->column()->add(body);

    // What start sets at once shows in the one render below, and what comes later through
    // changed.
    state_->start();
    // Connected after start, so changes emitted while it runs do not cause a render each.
    connect(state_.get(), &HistorialScreenState::changed, this, &HistorialScreen::render);
    render();
}

HistorialScreen::~HistorialScreen() {
    // The state ends while the view is still whole, and nothing it signals on its way out
    // reaches the view.
    disconnect(state_.get(), nullptr, this, nullptr);
    // The widgets are children of this screen and are destroyed later, by the QWidget base.
    state_.reset();
}

QWidget* HistorialScreen::buildReading() {
    auto* reading = new QWidget;
    reading->setObjectName(QStringLiteral("historialLectura"));
    auto* layout = new QVBoxLayout(reading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    bar_ = ui::progressBar(QStringLiteral("historialProgreso"), kBarSteps);
    blocks_ = named(ui::theme::text(QString()), QStringLiteral("historialBloques"));
    cancelar_ = ui::theme::outlinedButton(texts::kCancelar, ui::theme::kRed);
    cancelar_->setObjectName(QStringLiteral("historialCancelarButton"));
    // The click only asks for the end. The section disappears when the state reports the change
    // and render sees that the reading has ended.
    connect(cancelar_, &QPushButton::clicked, this, [this] { state_->cancelar(); });
    layout->addWidget(bar_);
    layout->addWidget(blocks_);
    layout->addWidget(cancelar_);
    return reading;
}

void HistorialScreen::render() {
    totals_->setText(texts::totalsText(state_->totals()));
    renderReading();
    renderRows();
}

void HistorialScreen::renderReading() {
    // Null before the reading has been created, and also when creating it failed.
    const HistorialLoadStatus* load = state_->load();
    reading_->setVisible(load && !load->ended());
    // This notice is for a reading that could not start. Once a reading exists, the text of its
    // own ending replaces it below, which is empty while it runs or when it finished well.
    QString notice = state_->failure().isEmpty() ? QString() : texts::kNoSePudoLeer;
    if (load) {
        bar_->setValue(int(load->fraction() * kBarSteps));
        blocks_->setText(texts::blocksText(*load));
        notice = texts::endText(*load);
    }
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
}

void HistorialScreen::renderRows() {
    const QList<HistorialRow>& rows = state_->rows();
    const HistorialLoadStatus* load = state_->load();
    // An empty list proves nothing until the reading has ended, so the message waits for that. It
    // also stays hidden when the reading could not start, where the notice speaks instead.
    empty_->setVisible(rows.isEmpty() && load && load->ended());
    // Called on every change, progress included; the list ignores rows equal to those it shows, so
    // progress alone does not rebuild it.
    list_->setRows(rows);
}

} // namespace cascalux::historial
