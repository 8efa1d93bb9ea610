#pragma once

#include <QList>
#include <QWidget>
#include <functional>

namespace cascalux::canastas {

class CanastaCell;

// The ten baskets, four a row, each cell a little taller than wide. The grid is as tall as its
// rows for the width it is given: the page around it scrolls, the grid does not.
class CanastasGrid : public QWidget {
    Q_OBJECT

public:
    explicit CanastasGrid(QWidget* parent = nullptr);

    // The players to show for each basket (1 to 10).
    void render(const std::function<qint64(int canasta)>& participantes);
    CanastaCell* cell(int canasta) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void tapped(int canasta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<CanastaCell*> cells_;
};

} // namespace cascalux::canastas
