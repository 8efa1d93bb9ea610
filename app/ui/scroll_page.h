#pragma once

#include <QScrollArea>

class QHBoxLayout;

namespace cascalux::ui {

class ContentColumn;

// A page body that scrolls vertically, its scroll bar always shown, with the content in a
// centred column of at most 600 wide.
class ScrollPage : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollPage(QWidget* parent = nullptr);

    ContentColumn* column() const { return column_; }
    // Where a column shorter than the page sits: at the top (default) or centred.
    void setColumnAlignment(Qt::Alignment vertical);

private:
    ContentColumn* column_;
    QHBoxLayout* centring_;
};

} // namespace cascalux::ui
