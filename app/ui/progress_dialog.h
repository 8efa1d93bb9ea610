#pragma once

#include "app/ui/dialog.h"

class QLabel;

namespace cascalux::ui {

// A spinner with a text, which the user cannot close: the code that opened it
// closes it with done() (hold it in a QPointer: the window may go away first).
class ProgressDialog : public Dialog {
    Q_OBJECT

public:
    ProgressDialog(const QWidget* anyWidgetInWindow, const QString& text);

    void setText(const QString& text);
    QString text() const;

private:
    QLabel* text_;
};

} // namespace cascalux::ui
