/*
 * Builds the application's look in two layers. apply installs the style, the palette, the font and
 * one application-wide style sheet; the widget builders then add small sheets of their own, which
 * win where both set the same property and take the rest, such as a button's rounded corners and
 * bold text, from the application's. The button builders share one helper that appends the focus
 * rule.
 */
#include "app/ui/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>

namespace cascalux::ui::theme {

namespace {

// Drops the alpha and keeps the colour: 0xFFFFEB3B becomes "#ffeb3b".
QString css(QRgb colour) {
    return QColor::fromRgba(colour).name(QColor::HexRgb);
}

QPushButton* styledButton(const QString& text, const QString& sheet, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // The focus rule goes last because, between rules of equal weight, the later one wins. A
    // builder's own border would otherwise also hide the application sheet's white focus border.
    // The rule leaves the background alone, so a grey focus face set by the builder stays.
    button->setStyleSheet(sheet + buttonFocusRule());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString buttonFocusRule() {
    // The border shows the focus: no dotted rectangle over the text as well.
    return QStringLiteral("QPushButton:focus { border: 2px solid %1; outline: none; }")
        .arg(css(kWhite));
}

// Setting a role without a group fills the active, inactive and disabled groups alike, so the
// disabled colours have to be set after the general ones or they would be overwritten.
QPalette palette() {
    QPalette result;
    const QColor black = QColor::fromRgba(kBlack);
    const QColor white = QColor::fromRgba(kWhite);
    const QColor yellow = QColor::fromRgba(kYellow);
    const QColor grey = QColor::fromRgba(kGrey);
    result.setColor(QPalette::Window, black);
    result.setColor(QPalette::WindowText, white);
    result.setColor(QPalette::Base, QColor::fromRgba(kBackground));
    result.setColor(QPalette::AlternateBase, black);
    result.setColor(QPalette::Text, white);
    result.setColor(QPalette::PlaceholderText, grey);
    result.setColor(QPalette::Button, yellow);
    result.setColor(QPalette::ButtonText, black);
    result.setColor(QPalette::BrightText, QColor::fromRgba(kError));
    result.setColor(QPalette::Highlight, yellow);
    result.setColor(QPalette::HighlightedText, black);
    result.setColor(QPalette::Link, yellow);
    result.setColor(QPalette::ToolTipBase, yellow);
    result.setColor(QPalette::ToolTipText, black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(QPalette::Disabled, role, grey);
    }
    // The same grey as #424242 in the style sheet's disabled button rule; change both together.
    result.setColor(QPalette::Disabled, QPalette::Button, QColor(0x42, 0x42, 0x42));
    return result;
}

// The placeholders are %1 yellow, %2 black, %3 white, %4 grey and %5 background, in the order of
// the arguments at the end. Focus must not shift the layout: a button keeps its 2px border and
// changes only the colour, while an input's border grows from 1px to 2px as its padding shrinks
// from 6px to 5px, 7px in both states.
QString styleSheet() {
    return QStringLiteral(R"(
QPushButton {
    background-color: %1; color: %2; border: 2px solid %1; border-radius: 16px;
    min-height: 20px; padding: 8px 20px; font-weight: bold;
}
QPushButton:hover { background-color: #fff176; border-color: #fff176; }
QPushButton:focus { border-color: %3; outline: none; }
QPushButton:disabled { background-color: #424242; border-color: #424242; color: %4; }
QCheckBox { color: %3; spacing: 8px; }
QCheckBox::indicator {
    width: 16px; height: 16px; border: 2px solid %1; border-radius: 3px; background-color: %2;
}
QCheckBox::indicator:checked { background-color: %1; image: url(:/ui/icons/check.png); }
QCheckBox:focus { background-color: #333333; border-radius: 4px; }
QLineEdit, QComboBox {
    background-color: %5; color: %3; border: 1px solid %1; border-radius: 4px; padding: 6px;
}
QLineEdit:focus, QComboBox:focus { border: 2px solid %3; padding: 5px; }
QComboBox QAbstractItemView {
    background-color: %5; color: %3; selection-background-color: %1; selection-color: %2;
}
QScrollArea { background-color: %2; border: none; }
QScrollBar:vertical { background: %5; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: %1; min-height: 32px; border-radius: 5px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QToolTip { background-color: %1; color: %2; border: none; padding: 4px; }
)")
        .arg(css(kYellow), css(kBlack), css(kWhite), css(kGrey), css(kBackground));
}

QFont font() {
    // The UI fonts come first and the colour emoji fonts next. The UI fonts chosen lack the
    // symbols that also exist as emoji (such as the warning sign), so those reach the colour
    // font instead of a plain glyph. Missing families are skipped: Segoe UI on Windows,
    // Liberation Sans on Linux.
    QFont result;
    result.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"),
                        QStringLiteral("Segoe UI Emoji"), QStringLiteral("Noto Color Emoji")});
    result.setPointSize(10);
    return result;
}

void apply(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(palette());
    application.setFont(font());
    application.setStyleSheet(styleSheet());
}

// Replaces the widget's whole sheet instead of adding to it. On a button from the builders below,
// this would also drop its own background, border and focus rule.
void setTextColor(QWidget* widget, QRgb colour) {
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(css(colour)));
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Colour, weight and size share one sheet, so a later setTextColor on a heading would lose the
    // bold and the 16pt as well.
    label->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold; font-size: 16pt;").arg(css(kYellow)));
    return label;
}

QLabel* text(const QString& text, QRgb colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTextColor(label, colour);
    return label;
}

// The hover and disabled looks are repeated here because the widget's own plain rule overrides the
// application's, whatever the state. Focus comes after hover, so a button with both shows the
// #333333 face.
QPushButton* outlinedButton(const QString& text, QRgb colour, QWidget* parent) {
    return styledButton(text,
                        QStringLiteral("QPushButton { background-color: transparent; color: %1; "
                                       "border: 2px solid %1; }"
                                       "QPushButton:hover { background-color: #222222; }"
                                       "QPushButton:focus { background-color: #333333; }"
                                       "QPushButton:disabled { color: %2; border-color: %2; }")
                            .arg(css(colour), css(kGrey)),
                        parent);
}

// The border takes the colour of the face, so it can't be seen until the focus rule turns it
// white.
QPushButton* filledButton(const QString& text, QRgb colour, QWidget* parent) {
    return styledButton(
        text,
        QStringLiteral("QPushButton { background-color: %1; border-color: %1; color: %2; }")
            .arg(css(colour), css(kBlack)),
        parent);
}

// The transparent border holds the 2px that the white focus border will fill, so the text doesn't
// move when focus arrives.
QPushButton* textButton(const QString& text, QRgb colour, QWidget* parent) {
    return styledButton(text,
                        QStringLiteral("QPushButton { background-color: transparent; color: %1; "
                                       "border: 2px solid transparent; padding: 8px 12px; }"
                                       "QPushButton:hover, QPushButton:focus "
                                       "{ background-color: #333333; }")
                            .arg(css(colour)),
                        parent);
}

} // namespace cascalux::ui::theme
