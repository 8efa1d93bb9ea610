#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace cascalux::ui {

// Tells the player something while they look elsewhere: a desktop notification with a title
// and a text (the system's notification service), and the window's taskbar entry asking for
// attention. Screens receive one so that tests can see what was sent.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // The window that holds the widget is the one that asks for attention.
    virtual void notify(const QWidget* anyWidgetInWindow, const QString& title,
                        const QString& text) = 0;
};

// The app's notifier, made once and shared by every screen (see TrayNotifier).
std::shared_ptr<DesktopNotifier> appDesktopNotifier();

} // namespace cascalux::ui
