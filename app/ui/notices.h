#pragma once

#include <QString>
#include <chrono>

class QWidget;

namespace cascalux::ui {

inline constexpr std::chrono::milliseconds kNoticeDuration = std::chrono::seconds(4);

// Shows a transient notice, as plain text, at the bottom of the window that holds the widget,
// above every screen and dialog. A notice that comes while another is on show waits for it
// (see NoticeOverlay). The notice on show is the QLabel named "notice" in that window (tests
// read its text and visibility).
void showNotice(const QWidget* anyWidgetInWindow, const QString& text,
                std::chrono::milliseconds duration = kNoticeDuration);

} // namespace cascalux::ui
