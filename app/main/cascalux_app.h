#pragma once

#include <QWidget>

namespace cascalux::ui {
class NavigationStack;
}

namespace cascalux::app {

// The root of the screen tree: applies the theme to the whole application and holds the
// navigation stack with the home screen as its first screen.
class CascaluxApp : public QWidget {
    Q_OBJECT

public:
    explicit CascaluxApp(QWidget* parent = nullptr);

    ui::NavigationStack* navigation() const { return navigation_; }

private:
    ui::NavigationStack* navigation_;
};

} // namespace cascalux::app
