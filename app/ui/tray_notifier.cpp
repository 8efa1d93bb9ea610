/*
 * Shows a message from a temporary tray icon and also alerts the taskbar, even where the tray
 * can't show messages. The icon is a child of the window and carries its own single-shot timer;
 * timeout or a click deletes it later from the event loop. The guarded pointer then becomes null,
 * and the next message builds a new icon.
 */
#include "app/ui/tray_notifier.h"

#include "app/ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace cascalux::ui {

namespace {

constexpr int kIconPixels = 64;

// The window's icon, or a yellow egg on black when it has none.
QIcon trayIcon(const QWidget* window) {
    if (!window->windowIcon().isNull()) {
        return window->windowIcon();
    }
    QPixmap pixmap(kIconPixels, kIconPixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme::kBlack));
    painter.drawEllipse(pixmap.rect());
    painter.setBrush(QColor::fromRgba(theme::kYellow));
    // Centred across the 64-pixel icon: 16 left, 32 wide, 16 right.
    painter.drawEllipse(QRectF(16, 8, 32, 46));
    return QIcon(pixmap);
}

void bringForward(QWidget* window) {
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
}

} // namespace

std::shared_ptr<DesktopNotifier> appDesktopNotifier() {
    static const auto notifier = std::make_shared<TrayNotifier>();
    return notifier;
}

// The widget must not be null; it only serves to find its top-level window.
void TrayNotifier::notify(const QWidget* anyWidgetInWindow, const QString& title,
                          const QString& text) {
    QWidget* window = anyWidgetInWindow->window();
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        QSystemTrayIcon* icon = iconFor(window);
        icon->show();
        icon->showMessage(title, text, QSystemTrayIcon::Information,
                          static_cast<int>(kMessageTime.count()));
        // A later message starts the icon's time again.
        QTimer* timer = icon->findChild<QTimer*>();
        timer->start(kMessageTime);
    }
    QApplication::alert(window);
}

QSystemTrayIcon* TrayNotifier::iconFor(QWidget* window) {
    if (icon_ && icon_->parent() == window) {
        return icon_;
    }
    // Reached with no icon or with one that belongs to another window. Deleting null does nothing;
    // deleting an icon takes its child timer along.
    delete icon_;
    icon_ = new QSystemTrayIcon(trayIcon(window), window);
    icon_->setToolTip(window->windowTitle());
    auto* timer = new QTimer(icon_);
    timer->setSingleShot(true);
    QSystemTrayIcon* icon = icon_;
    QObject::connect(timer, &QTimer::timeout, icon, &QObject::deleteLater);
    // The captured window is the icon's parent, so it is still there whenever the icon can be
    // clicked.
    QObject::connect(icon, &QSystemTrayIcon::messageClicked, icon, [icon, window] {
        bringForward(window);
        icon->deleteLater();
    });
    return icon;
}

} // namespace cascalux::ui
