#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace cascalux::app {

class HomeScreenState;

// The first screen: the game's presentation and the terms gate in front of the nest screen.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit HomeScreen(QWidget* parent = nullptr);

private:
    void render();
    void enterGame();
    void showTerms();

    HomeScreenState* state_;
    QPushButton* enterButton_;
    QCheckBox* termsCheckBox_;
    QLabel* termsStatus_;
};

} // namespace cascalux::app
