#pragma once

#include "app/ui/window_options.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace cascalux::ui {

// The window-management service over the host's top-level window. Each window operation is
// a virtual step, so a test can record the order in which they happen.
class WindowService : public QObject {
    Q_OBJECT

public:
    explicit WindowService(QWidget* window);

    // Makes sure the window has its native window and a display to live on.
    QCoro::Task<> ensureInitialized();

    // Returns at once. When the window is ready (the next turn of the event loop) brings it
    // back to a normal window, applies the options and then runs the completion.
    void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> completion);

    virtual void leaveFullScreen();
    virtual void restoreFromMaximised();
    virtual void restoreFromMinimised();
    virtual void setSize(QSize size);
    // Centres the window on the display under the pointer.
    virtual void centre();
    virtual void setMinimumSize(QSize size);
    virtual void setTitle(const QString& title);
    // Shows (restoring a minimised window) and activates the window.
    virtual void show();
    virtual void focus();

private:
    void applyOptions(const WindowOptions& options);
    void clearWindowState(Qt::WindowState state);

    QPointer<QWidget> window_;
};

} // namespace cascalux::ui
