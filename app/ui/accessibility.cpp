/*
 * Sets, reads back and judges the names that assistive tools get for widgets.
 */
#include "app/ui/accessibility.h"

#include <QAccessible>
#include <QWidget>
#include <algorithm>

namespace cascalux::ui {

void setAccessibleText(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    // An empty description leaves one set earlier in place.
    if (!description.isEmpty()) {
        widget->setAccessibleDescription(description);
    }
}

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(QAccessible::Name).trimmed() : QString();
}

bool isSpokenName(const QString& name) {
    // "Atrás" passes; "←" and an empty name do not.
    return std::any_of(name.cbegin(), name.cend(),
                       [](QChar character) { return character.isLetterOrNumber(); });
}

} // namespace cascalux::ui
