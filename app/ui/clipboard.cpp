#include "app/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace cascalux::ui {

void copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace cascalux::ui
