#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QLabel;
class QPushButton;
class QWidget;

// The look of every screen: black pages, yellow accents, white text.
namespace cascalux::ui::theme {

inline constexpr QRgb kYellow = 0xFFFFEB3B;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kError = 0xFFCF6679;
inline constexpr QRgb kBackground = 0xFF121212;
inline constexpr QRgb kGreen = 0xFF4CAF50;
inline constexpr QRgb kRed = 0xFFF44336;
inline constexpr QRgb kGrey = 0xFF9E9E9E;
// The background of the dialogs that the screens want blue: dark enough for white text and
// yellow titles to stay readable.
inline constexpr QRgb kBlue = 0xFF0D47A1;
// The lighter "accent" blue of a few dialogs, still dark enough for white text.
inline constexpr QRgb kLightBlue = 0xFF0277BD;

QPalette palette();
QString styleSheet();
// The UI font with the colour emoji font as its fallback.
QFont font();
// Palette, style sheet and font for the whole application.
void apply(QApplication& application);

// The visible keyboard focus of a button, for a button that sets its own style sheet (a widget's
// own sheet wins over the application's): a white border, and a grey face on see-through
// buttons.
QString buttonFocusRule();

// Colours a label's (or a button's) text.
void setTextColor(QWidget* widget, QRgb colour);
// A centred, bold, yellow heading, shown as plain text.
QLabel* heading(const QString& text, QWidget* parent = nullptr);
// A label that wraps its text, in the given colour, shown as plain text (never as markup, so
// an outside value shows literally).
QLabel* text(const QString& text, QRgb colour = kWhite, QWidget* parent = nullptr);
// A button with a coloured outline and text on the page background.
QPushButton* outlinedButton(const QString& text, QRgb colour = kYellow, QWidget* parent = nullptr);
// A button filled with the given colour (black text).
QPushButton* filledButton(const QString& text, QRgb colour = kYellow, QWidget* parent = nullptr);
// A button that is only its coloured text, as dialogs use for their actions.
QPushButton* textButton(const QString& text, QRgb colour = kYellow, QWidget* parent = nullptr);

} // namespace cascalux::ui::theme
