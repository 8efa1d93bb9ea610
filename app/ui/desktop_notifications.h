#pragma once

#include <QString>

class QWidget;

namespace cascalux::store {
class Preferences;
} // namespace cascalux::store

// When the app tells the player on the desktop: only while its window is not the active one,
// and only when the player has not turned these notifications off.
namespace cascalux::ui {

class DesktopNotifier;

// The player's choice in the preferences store, a boolean under "notificacionesEscritorio".
inline const QString kNotificacionesEscritorioKey = QStringLiteral("notificacionesEscritorio");

// On unless the player turned it off; a stored value that is not a boolean counts as absent.
bool notificacionesEscritorioActivas(const store::Preferences& preferences);
void setNotificacionesEscritorioActivas(store::Preferences& preferences, bool activas);

// Sends the title and text (the screen's own words) through the notifier when the window that
// holds the widget is not active and the player has not turned notifications off.
void notifyIfAway(DesktopNotifier& notifier, const store::Preferences& preferences,
                  const QWidget* anyWidgetInWindow, const QString& title, const QString& text);

} // namespace cascalux::ui
