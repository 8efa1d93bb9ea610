#pragma once

#include <QComboBox>

namespace cascalux::ui {

// A drop-down whose item changes only when the user picks one from its open list (activated()
// then tells the choice). While it is closed, the wheel and the keys that would step through
// the items go on to the page, which scrolls; Space, F4 and Alt+Up/Down open the list. Items
// are not editable.
class ChoiceBox : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

} // namespace cascalux::ui
