#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QScrollArea;

namespace cascalux::canastas {

// The welcome notice of the basket screen: it dims the whole screen and takes every click,
// with a framed box in the middle ("Avisos Importantes", the notes, the "No volver a mostrar"
// tick box and "Entendido") whose content scrolls when the screen is too short for it. It
// covers its parent and follows its size.
class BienvenidaOverlay : public QWidget {
    Q_OBJECT

public:
    explicit BienvenidaOverlay(QWidget* parent);

    void setMarcado(bool marcado);

signals:
    // The player ticked or unticked the box.
    void marcadoClicked(bool marcado);
    void entendidoClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();
    void placeBox(int width, int height);
    QWidget* buildContent();

    QFrame* box_;
    QScrollArea* scroll_;
    QCheckBox* noMostrar_;
};

} // namespace cascalux::canastas
