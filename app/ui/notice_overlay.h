#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>

class QLabel;

namespace cascalux::ui {

// The layer of transient notices: a strip at the bottom of a top-level window, above its
// screens and dialogs, that lets every click through.
class NoticeOverlay : public QWidget {
    Q_OBJECT

public:
    // The window's overlay; installed on first use when the root has not installed one.
    static NoticeOverlay* of(const QWidget* anyWidgetInWindow);
    static NoticeOverlay* install(QWidget* window);

    void present(const QString& text, std::chrono::milliseconds duration);
    // Keeps the notices above a dialog that has just opened.
    static void raiseAbove(const QWidget* anyWidgetInWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NoticeOverlay(QWidget* window);
    void place();

    QLabel* label_;
    QTimer timer_;
};

} // namespace cascalux::ui
