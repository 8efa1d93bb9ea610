#pragma once

#include <QString>

class QWidget;

// The sections of the nest screen's wallet block that only this screen shows.
namespace cascalux::nido::sections {

// Shown for a wallet text that the stored record lacks.
inline const QString kMissing = QStringLiteral("--");

// "Depositar" with the address's QR code, the address under it with its copy button, and its
// explorer link.
QWidget* depositSection(const QString& address);

// "Cómo Retirar" with its fixed guidance and the red "ADVERTENCIA".
QWidget* withdrawalSection();

} // namespace cascalux::nido::sections
