#include "app/ui/boxes.h"

#include "app/ui/accessibility.h"
#include "app/ui/box.h"
#include "app/ui/clipboard.h"
#include "app/ui/measured_label.h"
#include "app/ui/secret_clipboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <memory>

namespace cascalux::ui {

namespace {

// The label and the row under it, in a framed box.
QWidget* labelledBox(const QString& label, QHBoxLayout* row, const QString& objectName) {
    auto* box = new Box(objectName);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(fixedText(label, theme::kYellow));
    layout->addLayout(row);
    return box;
}

// "📋", copying the value with the given function.
QPushButton* copyButtonWith(const QString& value,
                            void (*copy)(const QWidget* from, const QString& value)) {
    QPushButton* button =
        iconButton(QStringLiteral("📋"), QStringLiteral("Copiar"), QStringLiteral("copyButton"));
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, value, copy] { copy(button, value); });
    return button;
}

void copyPlain(const QWidget* from, const QString& value) {
    copyWithNotice(from, value);
}

} // namespace

QLabel* fixedText(const QString& text, QRgb colour) {
    auto* label = new MeasuredLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A palette colour costs less than a style sheet on each label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    return label;
}

QLabel* fixedHeading(const QString& text) {
    // Styled from the theme's own heading, so that both stay alike.
    const std::unique_ptr<QLabel> model(theme::heading(QString()));
    QLabel* label = fixedText(text);
    label->setAlignment(model->alignment());
    label->setStyleSheet(model->styleSheet());
    return label;
}

QLabel* valueText(const QString& value) {
    // Long hexadecimal texts have no spaces: a zero-width space after each of their characters
    // lets them wrap anywhere. The label is not selectable, so the copy button alone hands out the
    // value, without those marks.
    QString wrappable = value;
    if (!value.contains(QLatin1Char(' '))) {
        wrappable.clear();
        for (const QChar c : value) {
            wrappable += c;
            wrappable += QChar(0x200B);
        }
    }
    QLabel* label = fixedText(wrappable);
    label->setObjectName(QStringLiteral("value"));
    label->setProperty("value", value);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QLabel* elidedText(const QString& text, int width) {
    QLabel* label = theme::text(QString());
    label->setWordWrap(false);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
    // A tooltip is read as markup when it looks like markup: hand it over already converted.
    label->setToolTip(Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap));
    return label;
}

QPushButton* iconButton(const QString& symbol, const QString& tooltip, const QString& objectName,
                        QRgb colour) {
    QPushButton* button = theme::textButton(symbol, colour);
    button->setToolTip(tooltip);
    // The symbol says nothing to a screen reader: it reads the tooltip's words.
    setAccessibleText(button, tooltip);
    button->setObjectName(objectName);
    return button;
}

QHBoxLayout* balanceRow(QLabel* balanceLabel, std::function<void()> refresh) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    balanceLabel->setObjectName(QStringLiteral("balanceLabel"));
    balanceLabel->setWordWrap(false);
    row->addWidget(balanceLabel);
    QPushButton* button = iconButton(QStringLiteral("🔄"), QStringLiteral("Refrescar Balance"),
                                     QStringLiteral("refrescarBalanceButton"));
    QObject::connect(button, &QPushButton::clicked, button, std::move(refresh));
    row->addWidget(button);
    row->addStretch();
    return row;
}

QPushButton* copyButton(const QString& value) {
    return copyButtonWith(value, copyPlain);
}

QWidget* infoBox(const QString& label, const QString& value, const QString& objectName) {
    auto* row = new QHBoxLayout;
    row->addWidget(valueText(value), 1);
    row->addWidget(copyButton(value));
    return labelledBox(label, row, objectName);
}

QWidget* protectedBox(const QString& label, const QString& value, bool open,
                      std::function<void()> toggle, const QString& objectName) {
    auto* row = new QHBoxLayout;
    if (open) {
        row->addWidget(valueText(value), 1);
    } else {
        QLabel* lock = fixedText(QStringLiteral("🔒"));
        lock->setObjectName(QStringLiteral("lock"));
        row->addWidget(lock, 1);
    }
    QPushButton* toggleButton =
        theme::outlinedButton(open ? QStringLiteral("Ocultar") : QStringLiteral("Ver"));
    toggleButton->setObjectName(QStringLiteral("toggleButton"));
    QObject::connect(toggleButton, &QPushButton::clicked, toggleButton, std::move(toggle));
    row->addWidget(toggleButton);
    if (open) {
        row->addWidget(copyButtonWith(value, copySecretWithNotice));
    }
    return labelledBox(label, row, objectName);
}

} // namespace cascalux::ui
