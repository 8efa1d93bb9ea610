#include "app/ui/choice_box.h"

#include <QKeyEvent>

namespace cascalux::ui {

namespace {

bool opensTheList(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_F4:
    case Qt::Key_Select:
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return event.modifiers().testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

} // namespace

ChoiceBox::ChoiceBox(QWidget* parent)
    : QComboBox(parent) {
    // The wheel passes over the box: it should not take the focus either.
    setFocusPolicy(Qt::StrongFocus);
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
    // A closed box would step to the next item on arrows, page keys and typed letters, and
    // report it as chosen.
    if (opensTheList(*event)) {
        QComboBox::keyPressEvent(event);
    } else {
        event->ignore();
    }
}

void ChoiceBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void ChoiceBox::inputMethodEvent(QInputMethodEvent* event) {
    // A committed text would search the items as typed letters do.
    event->ignore();
}

} // namespace cascalux::ui
