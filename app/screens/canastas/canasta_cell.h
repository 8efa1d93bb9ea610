#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

class QLabel;

namespace cascalux::canastas {

// One basket of the grid: a black face with rounded corners and a thin border whose colour
// tells the players last read (green: none, orange: some, red: ten, "Finalizado"). The number
// of the basket, the players out of ten and the state's word are its three lines. Clicking it
// (or Space and Enter while it has the focus, shown by a white ring) is a tap on the basket,
// whatever its state. A screen reader reads its three lines.
class CanastaCell : public QAbstractButton {
    Q_OBJECT

public:
    explicit CanastaCell(int canasta, QWidget* parent = nullptr);

    int canasta() const { return canasta_; }
    void setParticipantes(qint64 participantes);
    QColor borderColour() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int canasta_;
    std::optional<qint64> shown_;
    QColor border_;
    QLabel* participantes_;
    QLabel* estado_;
};

} // namespace cascalux::canastas
