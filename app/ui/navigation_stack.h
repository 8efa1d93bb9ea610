#pragma once

#include <QStackedWidget>

namespace cascalux::ui {

// The stack of screens. Only the top screen is shown. A screen that leaves the stack is
// deleted (deferred, so a screen may pop itself from its own button), which ends its state.
class NavigationStack : public QStackedWidget {
    Q_OBJECT

public:
    explicit NavigationStack(QWidget* parent = nullptr);

    // The nearest stack that holds this widget, or nullptr.
    static NavigationStack* of(const QWidget* widget);

    // Takes ownership of the screen and shows it on top.
    void push(QWidget* screen);
    // The back request: asks the top screen (see BackInterceptor), then removes and deletes it.
    // The first screen is never removed this way.
    void pop();
    // Deletes every screen and shows this one as the only screen.
    void replaceAll(QWidget* screen);

    QWidget* top() const;
    int depth() const;

private:
    void remove(QWidget* screen);
};

} // namespace cascalux::ui
