/*
 * Sets the system clipboard's text; copyWithNotice goes through copyToClipboard first, so the
 * notice follows the copy.
 */
#include "app/ui/clipboard.h"

#include "app/ui/notices.h"

#include <QClipboard>
#include <QGuiApplication>

namespace cascalux::ui {

void copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void copyWithNotice(const QWidget* from, const QString& text, const QString& notice) {
    copyToClipboard(text);
    showNotice(from, notice);
}

} // namespace cascalux::ui
