#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cascalux::ui {

// The bar at the top of a pushed screen: a back arrow (the navigation stack's back request),
// the centred title (drawn smaller when the bar is too narrow for it), and an optional lower
// block under them.
class AppBar : public QWidget {
    Q_OBJECT

public:
    explicit AppBar(const QString& title, QWidget* parent = nullptr);

    // Replaces the lower block (deleting the previous one); nullptr removes it.
    void setBottom(QWidget* bottom);
    QWidget* bottom() const { return bottom_; }
    QPushButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* back_;
    QLabel* title_;
    QVBoxLayout* layout_;
    QWidget* bottom_ = nullptr;
};

} // namespace cascalux::ui
