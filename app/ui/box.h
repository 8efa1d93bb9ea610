#pragma once

#include <QFrame>

namespace cascalux::ui {

// A full-width box framed by a thin yellow line with rounded corners. It draws its own frame,
// so it looks the same on any screen or dialog.
class Box : public QFrame {
    Q_OBJECT

public:
    explicit Box(const QString& objectName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cascalux::ui
