/*
 * Builds a column of small grey centred labels, one for each string that lines() returns, in that
 * order. The labels are children of the footer and go with it, so the text can change in lines()
 * alone, without touching the constructor.
 */
#include "app/ui/footer/footer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::ui {

Footer::Footer(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("footer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 8);
    layout->setSpacing(2);
    for (const QString& line : lines()) {
        auto* label = new QLabel(line, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #bdbdbd; font-size: 8pt;"));
        layout->addWidget(label);
    }
}

QStringList Footer::lines() {
    return {
        QStringLiteral("Desarrollado por Cascalux"),
        QString(),
        QStringLiteral("cascalux.app"),
        QStringLiteral("© 2025 Cascalux. Todos los derechos reservados."),
    };
}

} // namespace cascalux::ui
