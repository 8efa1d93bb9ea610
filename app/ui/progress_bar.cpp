/*
 * Builds a styled progress bar that has no parent, so the caller must add it to a layout or delete
 * it.
 */
#include "app/ui/progress_bar.h"

#include "app/ui/theme.h"

#include <QProgressBar>

namespace cascalux::ui {

QProgressBar* progressBar(const QString& objectName, int steps) {
    auto* bar = new QProgressBar;
    bar->setObjectName(objectName);
    // With steps at 0, Qt shows a busy indicator instead of a percentage.
    bar->setRange(0, steps);
    bar->setTextVisible(true);
    bar->setFormat(QStringLiteral("%p %"));
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid %1; border-radius: 6px; color: white; "
                       "text-align: center; background: transparent; min-height: 22px; }"
                       "QProgressBar::chunk { background-color: %2; border-radius: 5px; }")
            .arg(QColor::fromRgba(theme::kYellow).name(), QColor::fromRgba(theme::kGreen).name()));
    return bar;
}

} // namespace cascalux::ui
