/*
 * Shows short notices one at a time in a strip over a window. present() queues a notice and starts
 * the line if it is idle; from then on each timeout calls showNext(), which shows the next notice
 * or hides the strip. The running timer is what marks a notice as on show. An event filter on the
 * window keeps the strip in place as the window is resized.
 */
#include "app/ui/notice_overlay.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::ui {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;

} // namespace

NoticeOverlay::NoticeOverlay(QWidget* window)
    : QWidget(window)
    , label_(new QLabel(this)) {
    setObjectName(QStringLiteral("noticeOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setObjectName(QStringLiteral("notice"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("background-color: #323232; color: #ffffff; "
                                         "border-radius: 6px; padding: 12px 16px;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    timer_.setSingleShot(true);
    // A coarse timer may end a notice early.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &NoticeOverlay::showNext);
    window->installEventFilter(this);
    hide();
}

NoticeOverlay* NoticeOverlay::of(const QWidget* anyWidgetInWindow) {
    QWidget* window = anyWidgetInWindow->window();
    // Direct children only, so the overlay of a dialog nested under this window is not taken for
    // the window's own.
    if (auto* overlay = window->findChild<NoticeOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        return overlay;
    }
    return install(window);
}

NoticeOverlay* NoticeOverlay::install(QWidget* window) {
    return new NoticeOverlay(window);
}

void NoticeOverlay::present(const QString& text, std::chrono::milliseconds duration) {
    if (text == lastInLine()) {
        return;
    }
    waiting_.append({text, duration});
    // With A, B and C waiting, a further D pushes out A and leaves B, C, D; the notice on show is
    // not in this list.
    if (waiting_.size() > kMaxWaiting) {
        waiting_.removeFirst();
    }
    if (!timer_.isActive()) {
        showNext();
    }
}

QString NoticeOverlay::lastInLine() const {
    if (!waiting_.isEmpty()) {
        return waiting_.last().text;
    }
    return timer_.isActive() ? label_->text() : QString();
}

void NoticeOverlay::showNext() {
    if (waiting_.isEmpty()) {
        label_->clear();
        hide();
        return;
    }
    const Notice next = waiting_.takeFirst();
    label_->setText(next.text);
    // Placed after the text is set, because the strip's height depends on it.
    place();
    QWidget::show();
    raise();
    timer_.start(next.duration);
}

void NoticeOverlay::raiseAbove(const QWidget* anyWidgetInWindow) {
    if (auto* overlay = anyWidgetInWindow->window()->findChild<NoticeOverlay*>(
            QString(), Qt::FindDirectChildrenOnly)) {
        overlay->raise();
    }
}

bool NoticeOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    // The window's events are only observed; passing them on lets the window handle its resize as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void NoticeOverlay::place() {
    const QRect area = parentWidget()->rect();
    // A window 400 wide gives a strip of 400 - 32 = 368; one 1000 wide is held to 560.
    const int width = qMin(area.width() - 2 * kMargin, kMaxWidth);
    label_->ensurePolished(); // its style sheet's padding counts in the height
    const int height = label_->heightForWidth(width);
    setGeometry(area.center().x() - width / 2, area.bottom() - kMargin - height, width, height);
}

} // namespace cascalux::ui
