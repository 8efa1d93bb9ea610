#pragma once

#include "app/ui/theme.h"

#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The framed boxes and sections of the nest screen's wallet block.
namespace cascalux::nido::boxes {

// Shown for a wallet text that the stored record lacks.
inline const QString kMissing = QStringLiteral("--");

// ui::theme::text for a text that is set once: the label measures its height for a width only
// once. Each measure lays the whole text out again, which is slow for long texts and emoji.
QLabel* fixedText(const QString& text, QRgb colour = ui::theme::kWhite);

// ui::theme::heading for a text that is set once, measured as fixedText is.
QLabel* fixedHeading(const QString& text);

// The framed box of the nest screen (its style sheet draws frames with the nidoBox property).
QFrame* frame(const QString& objectName);

// A small button showing a symbol, with a tooltip.
QPushButton* iconButton(const QString& symbol, const QString& tooltip, const QString& objectName,
                        QRgb colour = ui::theme::kYellow);

// Puts the text on the clipboard and says so with a notice in the widget's window.
void copyToClipboard(const QWidget* from, const QString& text);

// The label, then the value with a copy button.
QWidget* infoBox(const QString& label, const QString& value, const QString& objectName);

// The label, then a lock while closed or the value while open, a "Ver"/"Ocultar" button that
// calls toggle, and while open only a copy button.
QWidget* protectedBox(const QString& label, const QString& value, bool open,
                      std::function<void()> toggle, const QString& objectName);

// "Depositar" with the address and its copy button.
QWidget* depositSection(const QString& address);

// "Cómo Retirar" with its fixed guidance and the red "ADVERTENCIA".
QWidget* withdrawalSection();

} // namespace cascalux::nido::boxes
