#pragma once

#include "app/ui/desktop_notifier.h"

#include <QStringList>

namespace cascalux::incubadora::testing {

// Keeps what was sent: each notification's title, a line break and its text.
class RecordingNotifier : public ui::DesktopNotifier {
public:
    void notify(const QWidget* /*anyWidgetInWindow*/, const QString& title,
                const QString& text) override {
        sent.append(title + QLatin1Char('\n') + text);
    }

    QStringList sent;
};

} // namespace cascalux::incubadora::testing
