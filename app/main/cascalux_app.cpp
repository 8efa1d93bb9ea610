#include "app/main/cascalux_app.h"

#include "app/main/home_screen.h"
#include "app/ui/keyboard_focus.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>

namespace cascalux::app {

CascaluxApp::CascaluxApp(QWidget* parent)
    : QWidget(parent)
    , navigation_(new ui::NavigationStack(this)) {
    setObjectName(QStringLiteral("cascaluxApp"));
    ui::theme::apply(*qApp);
    ui::installKeyboardActivation(*qApp);
    // Numbers and dates follow English (United States) whatever the system's language; the
    // screens' texts are Spanish literals.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigation_);
    // Built in the stack, not moved into it: a screen that changes parents is laid out again.
    navigation_->push(new HomeScreen(navigation_));
}

} // namespace cascalux::app
