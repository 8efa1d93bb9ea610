#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>
#include <chrono>

class QLabel;

namespace cascalux::ui {

// The layer of transient notices: a strip at the bottom of a top-level window, above its
// screens and dialogs, that lets every click through.
//
// Notices that follow one another wait in line, so each is seen for its own duration, in
// order. The line is bounded: a notice with the same text as the one before it (on show or
// waiting last) adds nothing, and at most kMaxWaiting wait behind the one on show; a further
// one pushes out the oldest waiting, since the newest tell the most.
class NoticeOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWaiting = 3;

    // The window's overlay; installed on first use when the root has not installed one.
    static NoticeOverlay* of(const QWidget* anyWidgetInWindow);
    static NoticeOverlay* install(QWidget* window);

    // Shows the text (as plain text) now, or after the notices already in line.
    void present(const QString& text, std::chrono::milliseconds duration);
    // Keeps the notices above a dialog that has just opened.
    static void raiseAbove(const QWidget* anyWidgetInWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Notice {
        QString text;
        std::chrono::milliseconds duration;
    };

    explicit NoticeOverlay(QWidget* window);
    // The text the next notice would follow: the last waiting, or the one on show.
    QString lastInLine() const;
    // Shows the first waiting notice, or hides the strip when none waits.
    void showNext();
    void place();

    QLabel* label_;
    QTimer timer_;
    QList<Notice> waiting_;
};

} // namespace cascalux::ui
