#pragma once

#include <QColor>
#include <QString>

namespace cascalux::canastas {

// A label's colour, size in pixels and weight, as a style sheet.
inline QString labelStyle(QRgb colour, int pixelSize, bool bold = false) {
    return QStringLiteral("color: %1; font-size: %2px;%3")
        .arg(QColor::fromRgba(colour).name())
        .arg(pixelSize)
        .arg(bold ? QStringLiteral(" font-weight: bold;") : QString());
}

} // namespace cascalux::canastas
