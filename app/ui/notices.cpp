/*
 * Passes a notice to the overlay of the widget's window, which is created if absent.
 */
#include "app/ui/notices.h"

#include "app/ui/notice_overlay.h"

namespace cascalux::ui {

void showNotice(const QWidget* anyWidgetInWindow, const QString& text,
                std::chrono::milliseconds duration) {
    NoticeOverlay::of(anyWidgetInWindow)->present(text, duration);
}

} // namespace cascalux::ui
