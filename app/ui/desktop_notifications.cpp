/*
 * Decides whether a notification goes out: notifyIfAway weighs the window's state and the stored
 * choice, then hands the title and text to the notifier or drops them.
 */
#include "app/ui/desktop_notifications.h"

#include "app/ui/desktop_notifier.h"
#include "platform/store/preferences.h"

#include <QWidget>

namespace cascalux::ui {

bool notificacionesEscritorioActivas(const store::Preferences& preferences) {
    return preferences.boolValue(kNotificacionesEscritorioKey).value_or(true);
}

void setNotificacionesEscritorioActivas(store::Preferences& preferences, bool activas) {
    preferences.setBool(kNotificacionesEscritorioKey, activas);
}

void notifyIfAway(DesktopNotifier& notifier, const store::Preferences& preferences,
                  const QWidget* anyWidgetInWindow, const QString& title, const QString& text) {
    // The window is checked first, so the store is not read while it is active.
    if (anyWidgetInWindow->window()->isActiveWindow() ||
        !notificacionesEscritorioActivas(preferences)) {
        return;
    }
    notifier.notify(anyWidgetInWindow, title, text);
}

} // namespace cascalux::ui
