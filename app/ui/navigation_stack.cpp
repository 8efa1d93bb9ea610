#include "app/ui/navigation_stack.h"

#include "app/ui/back_interceptor.h"

namespace cascalux::ui {

NavigationStack::NavigationStack(QWidget* parent)
    : QStackedWidget(parent) {
    setObjectName(QStringLiteral("navigationStack"));
}

NavigationStack* NavigationStack::of(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(w)) {
            return stack;
        }
    }
    return nullptr;
}

void NavigationStack::push(QWidget* screen) {
    setCurrentIndex(addWidget(screen));
    // The control the screen chose while it was being built (the first of a notice over it),
    // else the screen, from which Tab goes to its first control.
    QWidget* focus = screen->focusWidget();
    (focus ? focus : screen)->setFocus();
}

void NavigationStack::pop() {
    QWidget* screen = top();
    if (depth() < 2) {
        return;
    }
    if (auto* interceptor = dynamic_cast<BackInterceptor*>(screen);
        interceptor && !interceptor->allowBack()) {
        return;
    }
    remove(screen);
    setCurrentIndex(count() - 1);
}

void NavigationStack::replaceAll(QWidget* screen) {
    const int index = addWidget(screen);
    setCurrentIndex(index);
    while (count() > 1) {
        remove(widget(0));
    }
}

QWidget* NavigationStack::top() const {
    return count() ? widget(count() - 1) : nullptr;
}

int NavigationStack::depth() const {
    return count();
}

void NavigationStack::remove(QWidget* screen) {
    removeWidget(screen);
    screen->hide();
    screen->deleteLater();
}

} // namespace cascalux::ui
