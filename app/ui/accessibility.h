#pragma once

#include <QString>

class QWidget;

// What a screen reader says for the controls. A control with a visible text (a button, a tick
// box) is read by that text; one without it (a symbol-only button, a field, a card, a custom
// clickable widget) gets a name here, and a description where the name alone would not say
// what it does. Tests check every focusable widget with accessibleName().
namespace cascalux::ui {

// Sets the name a screen reader reads and, when given, its longer description.
void setAccessibleText(QWidget* widget, const QString& name, const QString& description = {});

// The name a screen reader reads for the widget (Qt's accessible interface: its accessible
// name, else its text or the label it is the buddy of), trimmed; empty when it has none.
QString accessibleName(QWidget* widget);

// Whether the name says something: it holds a letter or a digit (a bare symbol such as "📋"
// or "←" is no name).
bool isSpokenName(const QString& name);

} // namespace cascalux::ui
