/*
 * Builds the framed boxes of the nest screen: labelled values with a copy button, values that can
 * be hidden, and the deposit and withdrawal sections. The public builders put together a frame, a
 * layout and labels from fixedText or fixedHeading, and return the box without a parent, for the
 * caller to place. Values go through valueLabel for display and copyButton for the clipboard, so
 * the text shown may carry wrap marks while the copied text does not. The boxes hold no state that
 * changes later: showing something else means building a new one.
 */
#include "app/screens/nido/nido_boxes.h"

#include "app/screens/nido/nido_texts.h"
#include "app/ui/clipboard.h"
#include "app/ui/notices.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace cascalux::nido::boxes {

namespace {

// A label whose text does not change, with its heights for the widths asked kept until its font
// or style changes.
class FixedTextLabel : public QLabel {
public:
    using QLabel::QLabel;

    // Measuring wrapped text is costly and layouts ask for the same widths repeatedly, so the
    // result is kept per width. A changed text does not clear the cache: calling setText() on such
    // a label would leave it with the old heights.
    int heightForWidth(int width) const override {
        auto found = heights_.find(width);
        if (found == heights_.end()) {
            found = heights_.insert(width, QLabel::heightForWidth(width));
        }
        return *found;
    }

protected:
    void changeEvent(QEvent* event) override {
        // Either change can alter where lines break, which makes the kept heights wrong.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            heights_.clear();
        }
        QLabel::changeEvent(event);
    }

private:
    mutable QHash<int, int> heights_;
};

QLabel* valueLabel(const QString& value) {
    // Long hexadecimal texts have no spaces: a zero-width space after each of their characters
    // lets them wrap anywhere. The label is not selectable, so the copy button alone hands out the
    // value, without those marks.
    QString wrappable = value;
    // "0xab" becomes eight characters, a mark following each of the four. A value with a space is
    // left alone, since it can wrap there.
    if (!value.contains(QLatin1Char(' '))) {
        wrappable.clear();
        for (const QChar c : value) {
            wrappable += c;
            wrappable += QChar(0x200B);
        }
    }
    QLabel* label = fixedText(wrappable);
    label->setObjectName(QStringLiteral("value"));
    // The value without marks stays readable from the label, whose text() may contain them.
    label->setProperty("value", value);
    // Ignoring the width hint keeps a long value from widening the box; the label takes the width
    // its row has left and wraps within it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QPushButton* copyButton(const QString& value) {
    QPushButton* button =
        iconButton(QStringLiteral("📋"), QStringLiteral("Copiar"), QStringLiteral("copyButton"));
    // The lambda holds its own copy of the value, so the button does not depend on the caller's
    // string. The connection ends with the button.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, value] { copyToClipboard(button, value); });
    return button;
}

} // namespace

// Meant for text that stays as it is, because the label keeps its measured heights.
QLabel* fixedText(const QString& text, QRgb colour) {
    auto* label = new FixedTextLabel(text);
    label->setWordWrap(true);
    // A palette colour costs less than a style sheet on each label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    return label;
}

QLabel* fixedHeading(const QString& text) {
    // Styled from the theme's own heading, so that both stay alike.
    const std::unique_ptr<QLabel> model(ui::theme::heading(QString()));
    QLabel* label = fixedText(text);
    label->setAlignment(model->alignment());
    label->setStyleSheet(model->styleSheet());
    return label;
}

QFrame* frame(const QString& objectName) {
    auto* box = new QFrame;
    box->setObjectName(objectName);
    // The property marks the boxes alike, whatever object name each one has.
    box->setProperty("nidoBox", true);
    return box;
}

QPushButton* iconButton(const QString& symbol, const QString& tooltip, const QString& objectName,
                        QRgb colour) {
    QPushButton* button = ui::theme::textButton(symbol, colour);
    button->setToolTip(tooltip);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void copyToClipboard(const QWidget* from, const QString& text) {
    ui::copyToClipboard(text);
    ui::showNotice(from, QStringLiteral("Copiado al portapapeles"));
}

QWidget* infoBox(const QString& label, const QString& value, const QString& objectName) {
    QFrame* box = frame(objectName);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(fixedText(label, ui::theme::kYellow));
    auto* row = new QHBoxLayout;
    // The stretch of 1 gives the value the spare width and leaves the button at its own size.
    row->addWidget(valueLabel(value), 1);
    row->addWidget(copyButton(value));
    layout->addLayout(row);
    return box;
}

// The state is fixed when the box is built: a click just calls toggle, and the caller has to build
// the box again with the other value of open. While closed, the value goes into no label, property
// or copy button, so it cannot be read from the widgets.
QWidget* protectedBox(const QString& label, const QString& value, bool open,
                      std::function<void()> toggle, const QString& objectName) {
    QFrame* box = frame(objectName);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(fixedText(label, ui::theme::kYellow));
    auto* row = new QHBoxLayout;
    if (open) {
        row->addWidget(valueLabel(value), 1);
    } else {
        QLabel* lock = fixedText(QStringLiteral("🔒"));
        lock->setObjectName(QStringLiteral("lock"));
        row->addWidget(lock, 1);
    }
    QPushButton* toggleButton =
        ui::theme::outlinedButton(open ? QStringLiteral("Ocultar") : QStringLiteral("Ver"));
    toggleButton->setObjectName(QStringLiteral("toggleButton"));
    // The callback is moved into the connection and released with the button, so whatever it
    // captures must stay valid that long.
    QObject::connect(toggleButton, &QPushButton::clicked, toggleButton, std::move(toggle));
    row->addWidget(toggleButton);
    // The copy button is added while the value is visible, so a hidden value cannot be copied from
    // here.
    if (open) {
        row->addWidget(copyButton(value));
    }
    layout->addLayout(row);
    return box;
}

QWidget* depositSection(const QString& address) {
    QFrame* box = frame(QStringLiteral("depositSection"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(fixedHeading(QStringLiteral("Depositar")));
    auto* row = new QHBoxLayout;
    QLabel* value = valueLabel(address);
    value->setAlignment(Qt::AlignCenter);
    row->addWidget(value, 1);
    row->addWidget(copyButton(address));
    layout->addLayout(row);
    return box;
}

QWidget* withdrawalSection() {
    QFrame* box = frame(QStringLiteral("withdrawalSection"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(fixedHeading(QStringLiteral("Cómo Retirar")));
    QLabel* guidance = fixedText(texts::kRetiroTexto);
    guidance->setAlignment(Qt::AlignCenter);
    layout->addWidget(guidance);
    QLabel* warning = fixedHeading(QStringLiteral("ADVERTENCIA"));
    // Recoloured after fixedHeading has applied the theme's heading style, so that red is set on
    // top of it.
    ui::theme::setTextColor(warning, ui::theme::kRed);
    warning->setObjectName(QStringLiteral("advertencia"));
    layout->addWidget(warning);
    QLabel* paragraphs = fixedText(texts::kRetiroAdvertencia);
    paragraphs->setAlignment(Qt::AlignCenter);
    layout->addWidget(paragraphs);
    return box;
}

} // namespace cascalux::nido::boxes
