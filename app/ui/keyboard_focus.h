#pragma once

#include <QPointer>
#include <QString>

class QApplication;
class QWidget;

// Keyboard use of the screens: Tab walks the controls in the order the page lays them out,
// Enter and Space press the focused button, and a layer over the page (a dialog, a notice)
// keeps the focus inside it while it is shown.
namespace cascalux::ui {

// From now on Enter and Return press the focused button of any window (Qt does so only inside
// a QDialog), as Space does. Installing it again changes nothing.
void installKeyboardActivation(QApplication& application);

// Puts the Tab order of the widgets under root in the order of their layouts, top to bottom.
// Screens call it after rebuilding a part of the page: new widgets join the end of the order.
void orderFocusByLayout(QWidget* root);

// Moves the focus to the next (or previous) control inside the container, wrapping around
// (for layers that keep the focus inside them); nothing when it holds none.
void moveFocusWithin(QWidget* container, bool next);

// Gives the focus to the first control inside the container, if any.
void focusFirstWithin(QWidget* container);

// Shows or hides a layer over a part of the screen (a notice the player answers first). While
// it is shown the part below takes no keyboard (it is disabled); when it comes, its first
// control takes the focus, and when it goes, the part's first control. A layer starts hidden.
void setLayerShown(QWidget* layer, QWidget* below, bool shown);

// Keeps the keyboard focus across a rebuild of a container's widgets: the focused control,
// when it lies inside, is known by its object name, and its namesake in the rebuilt content
// takes the focus back when the keeper goes.
class FocusKeeper {
public:
    explicit FocusKeeper(QWidget* container);
    ~FocusKeeper();
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    QPointer<QWidget> container_;
    QString focusedName_;
};

} // namespace cascalux::ui
