#include "app/main/app_main.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace cascalux::app {

int startApp(QWidget* window, const QStringList& /*arguments*/) {
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("🥚 Cascalux 🥚"), window));
    window->resize(450, 750);
    window->setWindowTitle(QStringLiteral("Cascalux 2.5"));
    window->show();
    return 0;
}

} // namespace cascalux::app
