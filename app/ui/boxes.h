#pragma once

#include "app/ui/theme.h"

#include <QString>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The building blocks of a page: fixed texts, values, icon buttons and the framed boxes that
// show a value. Every text is shown as plain text, never as markup.
namespace cascalux::ui {

// theme::text for a text that is set once, on a MeasuredLabel: its heights are remembered for
// the run. Each measure lays the whole text out again, which is slow for long texts and emoji.
QLabel* fixedText(const QString& text, QRgb colour = theme::kWhite);

// theme::heading for a text that is set once, measured as fixedText is.
QLabel* fixedHeading(const QString& text);

// A value (an address, a hash, a phrase) that wraps anywhere when it has no spaces. Named
// "value", with the value itself in its "value" property.
QLabel* valueText(const QString& value);

// A one-line text cut in the middle with an ellipsis when wider than the width, whole in its
// tooltip.
QLabel* elidedText(const QString& text, int width);

// A small button showing a symbol, with a tooltip.
QPushButton* iconButton(const QString& symbol, const QString& tooltip, const QString& objectName,
                        QRgb colour = theme::kYellow);

// The centred balance row of a screen's header: the label (named "balanceLabel", one line) and
// a "🔄" button (named "refrescarBalanceButton", tooltip "Refrescar Balance") that calls refresh.
QHBoxLayout* balanceRow(QLabel* balanceLabel, std::function<void()> refresh);

// "📋": copies the value and says so with a notice (copyWithNotice). Named "copyButton".
QPushButton* copyButton(const QString& value);

// A box with the label, then the value with a copy button.
QWidget* infoBox(const QString& label, const QString& value, const QString& objectName);

// A box with the label, then a lock while closed or the value while open, a "Ver"/"Ocultar"
// button (named "toggleButton") that calls toggle, and while open only a copy button, which
// copies the value as a secret (copySecretWithNotice).
QWidget* protectedBox(const QString& label, const QString& value, bool open,
                      std::function<void()> toggle, const QString& objectName);

} // namespace cascalux::ui
