#pragma once

#include <QWidget>

class QVBoxLayout;

namespace cascalux::ui {

// The column that holds a page's content: at most 600 wide, centred by its ScrollPage.
class ContentColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 600;

    explicit ContentColumn(QWidget* parent = nullptr);

    // Adds below the last widget (full width unless an alignment is given).
    void add(QWidget* widget, Qt::Alignment alignment = {});
    void addSpacing(int height);
    // Removes and deletes every widget of the column, for a view that rebuilds it from its
    // state (safe from a signal of one of those widgets).
    void clear();

    QVBoxLayout* columnLayout() const { return layout_; }

private:
    QVBoxLayout* layout_;
};

} // namespace cascalux::ui
