/*
 * Lays a dimmed, modal panel over a window and reports one result when it closes. The caller fills
 * in title, content and buttons, then calls present() or open(), which show the dialog, size it
 * and move the focus. Buttons made by addAction(), clicks outside the panel and Escape all end in
 * done(), the single place that hides the dialog, returns the focus, emits finished and schedules
 * the deletion. The sizes are worked out again whenever the window is resized.
 */
#include "app/ui/dialog.h"

#include "app/ui/accessibility.h"
#include "app/ui/keyboard_focus.h"
#include "app/ui/notice_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace cascalux::ui {

namespace {

constexpr int kWindowMargin = 24;
constexpr int kMaxPanelWidth = 560;
// Black with alpha 0xB0, 176 of 255, so about 69% opaque: the window stays faintly visible.
constexpr QRgb kBarrier = 0xB0000000;

} // namespace

Dialog::Dialog(const QWidget* anyWidgetInWindow)
    : QWidget(anyWidgetInWindow->window())
    , panel_(new QFrame(this))
    , panelLayout_(new QVBoxLayout(panel_))
    , title_(new QLabel(panel_))
    , scroll_(new QScrollArea(panel_))
    , actions_(new QHBoxLayout) {
    setFocusPolicy(Qt::StrongFocus);
    panel_->setObjectName(QStringLiteral("dialogPanel"));
    setBackground(QColor::fromRgba(theme::kBlack));
    panelLayout_->setContentsMargins(20, 18, 20, 12);
    panelLayout_->setSpacing(12);

    title_->setObjectName(QStringLiteral("dialogTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    setTitleColor(theme::kYellow);
    title_->hide();
    panelLayout_->addWidget(title_);

    // The content follows the width of the scroll area; with the horizontal bar off, it has to
    // wrap or shrink to fit.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content shows the panel's colour through it.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"
                                          "QScrollArea > QWidget > QWidget "
                                          "{ background: transparent; }"));
    // The stretch gives the scroll area the height that the title and buttons leave, which place()
    // relies on to measure them.
    panelLayout_->addWidget(scroll_, 1);

    // Pushes the buttons to the right. This item holds no widget, so lastAction() passes over it.
    actions_->addStretch();
    panelLayout_->addLayout(actions_);

    // The dialog is a plain child of the window and is in no layout, so it must watch the window's
    // resizes to keep covering it.
    parentWidget()->installEventFilter(this);
    hide();
}

// An empty title hides the label. The spoken title is replaced too, so a different one has to be
// set after this call.
void Dialog::setTitle(const QString& title) {
    title_->setText(title);
    setSpokenTitle(title);
    title_->setVisible(!title.isEmpty());
}

void Dialog::setSpokenTitle(const QString& title) {
    // The scrolling content takes the keyboard (its arrows scroll it): it goes by the title too.
    setAccessibleText(this, title);
    setAccessibleText(scroll_, title);
}

void Dialog::setTitleColor(QRgb colour) {
    title_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 14pt;")
                              .arg(QColor::fromRgba(colour).name()));
}

void Dialog::setBackground(const QColor& colour) {
    // rgba(): a see-through background keeps its alpha, which a "#rrggbb" name would drop.
    const QString background = QStringLiteral("rgba(%1, %2, %3, %4)")
                                   .arg(colour.red())
                                   .arg(colour.green())
                                   .arg(colour.blue())
                                   .arg(colour.alpha());
    panel_->setStyleSheet(QStringLiteral("QFrame#dialogPanel { background-color: %1; "
                                         "border: 1px solid %2; border-radius: 12px; }")
                              .arg(background, QColor::fromRgba(theme::kYellow).name()));
}

// The previous content is deleted at once, so it must not be the widget passed in, nor the sender
// of the signal being handled. An open dialog keeps its old size until place() runs.
void Dialog::setContent(QWidget* content) {
    delete scroll_->takeWidget();
    scroll_->setWidget(content);
}

void Dialog::setScrollBarAlwaysOn(bool alwaysOn) {
    scroll_->setVerticalScrollBarPolicy(alwaysOn ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void Dialog::setDismissable(bool dismissable) {
    dismissable_ = dismissable;
}

// The result should differ from kDismissed (-1), or the caller cannot tell this button from a
// dismissal.
QPushButton* Dialog::addAction(const QString& text, int result, QRgb colour) {
    QPushButton* action = theme::textButton(text, colour);
    connect(action, &QPushButton::clicked, this, [this, result] { done(result); });
    addButton(action);
    return action;
}

// The button added last becomes the one that lastAction() finds, so the order of the calls decides
// what gets the first focus and Enter.
void Dialog::addButton(QPushButton* button) {
    button->setParent(panel_);
    actions_->addWidget(button);
}

QPushButton* Dialog::button(const QString& text) const {
    for (QPushButton* candidate : panel_->findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

void Dialog::present() {
    // Focus already inside the dialog is not recorded, since it could not be returned to once the
    // dialog is hidden.
    if (QWidget* focused = QApplication::focusWidget(); focused && !isAncestorOf(focused)) {
        returnFocus_ = focused;
    }
    show();
    raise();
    place(); // once shown, so the measures use the polished fonts
    NoticeOverlay::raiseAbove(this);
    if (QAbstractButton* action = lastAction()) {
        action->setFocus();
    } else {
        setFocus();
    }
}

// The wait catches only a finished signal emitted after it begins, so nothing may finish the
// dialog before this call.
QCoro::Task<int> Dialog::open() {
    present();
    co_return co_await qCoro(this, &Dialog::finished);
}

void Dialog::done(int result) {
    // A second click or a dismissal from a finished handler stops here, so finished is emitted
    // once at most.
    if (finished_) {
        return;
    }
    finished_ = true;
    hide();
    // The keyboard goes back where it was before the dialog, when that control is still there.
    if (returnFocus_ && returnFocus_->isVisible() && returnFocus_->isEnabled()) {
        // The focus returns before finished is emitted, so a dialog opened by a handler can record
        // this control as its own place to return to.
        returnFocus_->setFocus(Qt::OtherFocusReason);
    }
    emit finished(result);
    // Deletion waits for the event loop: done() often runs inside the click of one of the dialog's
    // own buttons.
    deleteLater();
}

void Dialog::dismiss() {
    if (dismissable_) {
        done(kDismissed);
    }
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The base class does not consume the event, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void Dialog::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kBarrier));
}

void Dialog::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
    // Accepted in both cases, so a press on the barrier or on a bare part of the panel does not
    // travel on to the window below.
    event->accept();
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool Dialog::focusNextPrevChild(bool next) {
    moveFocusWithin(panel_, next);
    // Reports Tab as handled even if the focus did not move, so Qt does not look for the next
    // control outside the dialog.
    return true;
}

void Dialog::confirm() {
    // The focused button when there is one, else the last action: the one that goes on.
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (!button || !panel_->isAncestorOf(button)) {
        button = lastAction();
    }
    // A focused button that is disabled swallows Enter; the last action is not pressed in its
    // place.
    if (button && button->isEnabled() && button->isVisibleTo(this)) {
        button->click();
    }
}

QAbstractButton* Dialog::lastAction() const {
    for (int i = actions_->count() - 1; i >= 0; --i) {
        auto* button = qobject_cast<QAbstractButton*>(actions_->itemAt(i)->widget());
        if (button && !button->isHidden()) {
            return button;
        }
    }
    return nullptr;
}

// In an 800 x 600 window the width is min(752, 560) = 560 and the limit is 552. If the first pass
// leaves the scroll area 432, the title, buttons and margins take 120: content of 200 gives a
// panel of 320, and content of 900 stops at 552 and scrolls.
void Dialog::place() {
    const QRect area = parentWidget()->rect();
    setGeometry(area);
    const int width = qMin(area.width() - 2 * kWindowMargin, kMaxPanelWidth);
    const int limit = area.height() - 2 * kWindowMargin;
    panel_->ensurePolished(); // style-sheet fonts change the heights measured below
    // Lay the panel out once to learn what its title and buttons take, then give the content
    // the height it needs, as far as the window allows.
    placePanel(width, limit);
    const int chrome = panel_->height() - scroll_->height();
    placePanel(width, qMin(limit, chrome + contentHeight(width)));
}

void Dialog::placePanel(int width, int height) {
    const QRect area = rect();
    panel_->setGeometry(area.center().x() - width / 2, area.center().y() - height / 2, width,
                        height);
    // Applies the layout now instead of at the next layout event, so place() can read the scroll
    // area's height straight away.
    panelLayout_->setGeometry(panel_->contentsRect());
}

int Dialog::contentHeight(int panelWidth) const {
    const QWidget* content = scroll_->widget();
    if (!content) {
        return 0;
    }
    const QMargins margins = panelLayout_->contentsMargins();
    // Room for the vertical bar is set aside even when it is not shown, so wrapped text is
    // measured at the narrower width and is not cut short when the bar appears.
    const int width = panelWidth - margins.left() - margins.right() -
                      scroll_->verticalScrollBar()->sizeHint().width();
    return content->hasHeightForWidth() ? content->heightForWidth(width)
                                        : content->sizeHint().height();
}

} // namespace cascalux::ui
