#include "app/screens/nido/nido_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::nido {

NidoScreen::NidoScreen(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("🥚 Cascalux 🥚"), this));
}

} // namespace cascalux::nido
