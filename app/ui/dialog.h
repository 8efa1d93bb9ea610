#pragma once

#include "app/ui/theme.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace cascalux::ui {

// A modal dialog inside the window: it dims the whole window, blocks the screens below and
// shows a panel with an optional title, a scrollable content and a row of action buttons. The
// panel is black unless the screen asks for another background (theme::kBlue). The title is
// plain text.
// A click outside the panel or Escape dismisses it (unless it is not dismissable); Enter presses
// the focused button, or the last action when the focus is elsewhere (a field). Tab keeps to
// the panel. The last action has the focus when the dialog opens, and the control that had it
// before gets it back when the dialog finishes. Each opening is a new dialog, deleted once it
// finishes.
//
// Tests find an open dialog with window->findChild<cascalux::ui::Dialog*>("itsObjectName")
// and answer it with button("label")->click() or dismiss().
class Dialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDismissed = -1;

    // The dialog covers the window that holds the widget.
    explicit Dialog(const QWidget* anyWidgetInWindow);

    // The title, shown and read by screen readers.
    void setTitle(const QString& title);
    // What a screen reader calls a dialog that shows no title.
    void setSpokenTitle(const QString& title);
    // The title's colour: yellow unless the screen asks for another.
    void setTitleColor(QRgb colour);
    // The panel's colour, behind the title, the content and the buttons; its alpha is kept.
    void setBackground(const QColor& colour);
    // Takes ownership; the content scrolls when it is taller than the window allows.
    void setContent(QWidget* content);
    void setScrollBarAlwaysOn(bool alwaysOn);
    void setDismissable(bool dismissable);
    bool isDismissable() const { return dismissable_; }

    // A text button in the action row that finishes the dialog with the result.
    QPushButton* addAction(const QString& text, int result, QRgb colour = theme::kYellow);
    // A button in the action row that the caller handles (it may keep the dialog open).
    void addButton(QPushButton* button);
    // The first button (actions or content) showing exactly this text, or nullptr.
    QPushButton* button(const QString& text) const;

    // Shows the dialog and returns at once.
    void present();
    // Shows the dialog and waits for its result (kDismissed for a click outside or Escape).
    // When the window goes away first, the awaiting task is never resumed.
    QCoro::Task<int> open();

    // Finishes the dialog with the result; later calls do nothing.
    void done(int result);
    // Finishes with kDismissed when the dialog is dismissable.
    void dismiss();

signals:
    void finished(int result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Keeps keyboard focus inside the panel: the screens below are blocked.
    bool focusNextPrevChild(bool next) override;

    // Sizes and centres the panel again (after its content changed).
    void place();

private:
    void confirm();
    QAbstractButton* lastAction() const;
    void placePanel(int width, int height);
    int contentHeight(int panelWidth) const;

    QFrame* panel_;
    QVBoxLayout* panelLayout_;
    QLabel* title_;
    QScrollArea* scroll_;
    QHBoxLayout* actions_;
    QPointer<QWidget> returnFocus_;
    bool dismissable_ = true;
    bool finished_ = false;
};

} // namespace cascalux::ui
