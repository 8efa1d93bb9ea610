#pragma once

#include <QScrollArea>

namespace cascalux::ui {

class ContentColumn;

// A page body that scrolls vertically, its scroll bar always shown, with the content in a
// centred column of at most 600 wide.
class ScrollPage : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollPage(QWidget* parent = nullptr);

    ContentColumn* column() const { return column_; }

private:
    ContentColumn* column_;
};

} // namespace cascalux::ui
