#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace cascalux::app {

class HomeScreenState;

// The first screen: the game's presentation and the terms gate in front of the nest screen.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    // Opens the app's nest screen.
    explicit HomeScreen(QWidget* parent = nullptr);
    // Opens the nest screen that nidoScreen makes.
    HomeScreen(std::function<QWidget*()> nidoScreen, QWidget* parent);

private:
    void render();
    void enterGame();
    void showTerms();

    std::function<QWidget*()> nidoScreen_;
    HomeScreenState* state_;
    QPushButton* enterButton_;
    QCheckBox* termsCheckBox_;
    QLabel* termsStatus_;
};

} // namespace cascalux::app
