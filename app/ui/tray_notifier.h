#pragma once

#include "app/ui/desktop_notifier.h"

#include <QPointer>
#include <chrono>

class QSystemTrayIcon;
class QTimer;

namespace cascalux::ui {

// Desktop notifications through the system tray: the notification area's balloon or toast on
// Windows, the freedesktop notification service on Linux; and QApplication::alert for the
// taskbar. The tray icon exists only while a message is on show: it is made for a message
// and goes once the message has had its time or was clicked (a click brings the window
// forward). The icon belongs to the window, so it never outlives it; the notifier itself
// holds nothing that needs the application.
class TrayNotifier : public DesktopNotifier {
public:
    static constexpr std::chrono::milliseconds kMessageTime = std::chrono::seconds(10);

    void notify(const QWidget* anyWidgetInWindow, const QString& title,
                const QString& text) override;

private:
    QSystemTrayIcon* iconFor(QWidget* window);

    QPointer<QSystemTrayIcon> icon_;
};

} // namespace cascalux::ui
