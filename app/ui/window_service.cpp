/*
 * Prepares and shows a top-level window. ensureInitialized checks for a window and a display,
 * waitUntilReadyToShow defers the options to the event loop, and the completion runs after them.
 * The single steps use the window without checking it, so it must still exist when they are
 * called.
 */
#include "app/ui/window_service.h"

#include "app/ui/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <stdexcept>

namespace cascalux::ui {

namespace {

DisplayArea displayArea(const QScreen* screen) {
    return {screen->geometry(), screen->availableGeometry()};
}

} // namespace

WindowService::WindowService(QWidget* window)
    : QObject(window)
    , window_(window) {
}

QCoro::Task<> WindowService::ensureInitialized() {
    // The guarded pointer is null once the widget is destroyed. Since this is a coroutine, the
    // exceptions reach whoever awaits the task.
    if (!window_ || !window_->isWindow()) {
        throw std::runtime_error("the window service needs a top-level window");
    }
    if (!QGuiApplication::primaryScreen()) {
        throw std::runtime_error("no display is available");
    }
    // Asking for the id makes Qt create the native window now, before the first show.
    window_->winId();
    co_return;
}

void WindowService::waitUntilReadyToShow(const WindowOptions& options,
                                         std::function<void()> completion) {
    // The service is the timer's context, so nothing runs once it is gone. The options are copied
    // because the caller's may not live until then.
    QTimer::singleShot(0, this, [this, options, completion = std::move(completion)] {
        if (!window_) {
            return;
        }
        applyOptions(options);
        completion();
    });
}

// The special states go first so that the size applies to a normal window. Centring needs the new
// size, and a minimum larger than that size would make the window grow after it was centred.
void WindowService::applyOptions(const WindowOptions& options) {
    if (window_->isFullScreen()) {
        leaveFullScreen();
    }
    if (window_->isMaximized()) {
        restoreFromMaximised();
    }
    if (window_->isMinimized()) {
        restoreFromMinimised();
    }
    setSize(options.size);
    centre();
    setMinimumSize(options.minimumSize);
    setTitle(options.title);
}

// Clears one flag and keeps the others: a window both minimised and maximised stays maximised when
// only the minimised flag goes.
void WindowService::clearWindowState(Qt::WindowState state) {
    window_->setWindowState(window_->windowState() & ~state);
}

void WindowService::leaveFullScreen() {
    clearWindowState(Qt::WindowFullScreen);
}

void WindowService::restoreFromMaximised() {
    clearWindowState(Qt::WindowMaximized);
}

void WindowService::restoreFromMinimised() {
    clearWindowState(Qt::WindowMinimized);
}

void WindowService::setSize(QSize size) {
    window_->resize(size);
}

void WindowService::centre() {
    QList<DisplayArea> displays;
    for (const QScreen* screen : QGuiApplication::screens()) {
        displays << displayArea(screen);
    }
    // Uses the size with the window frame, because move places the frame's corner. A primary
    // screen must exist here.
    window_->move(centredWindowPosition(displays, displayArea(QGuiApplication::primaryScreen()),
                                        QCursor::pos(), window_->frameGeometry().size()));
}

void WindowService::setMinimumSize(QSize size) {
    // Qt sizes are logical pixels; the platform scales them by the window's pixel ratio.
    window_->setMinimumSize(size);
}

void WindowService::setTitle(const QString& title) {
    window_->setWindowTitle(title);
}

void WindowService::show() {
    if (window_->isMinimized()) {
        window_->showNormal();
    } else {
        window_->show();
    }
    window_->raise();
    window_->activateWindow();
}

void WindowService::focus() {
    window_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace cascalux::ui
