#pragma once

#include <QString>

class QWidget;

namespace cascalux::ui {

inline const QString kCopiedNotice = QStringLiteral("Copiado al portapapeles");

// Puts the text on the system clipboard.
void copyToClipboard(const QString& text);

// Puts the text on the clipboard and says so with a notice in the widget's window.
void copyWithNotice(const QWidget* from, const QString& text,
                    const QString& notice = kCopiedNotice);

} // namespace cascalux::ui
