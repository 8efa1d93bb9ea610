#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QScrollArea;

namespace cascalux::incubadora {

class IncubadoraState;

// "¡Ya estás participando!": over the widget it covers (the incubator's list), a dimmed layer
// with a centred black box, 80 % of the window's width and scrollable, holding the notice, the
// "No volver a mostrar" box and "Entendido". Shown while the state's mostrarMensaje is true;
// meanwhile the list below takes no keyboard and the overlay has the focus.
class IncubadoraOverlay : public QWidget {
    Q_OBJECT

public:
    // Lies over covered, following its geometry; the state outlives the overlay.
    IncubadoraOverlay(QWidget* covered, IncubadoraState& state);

    // Shows the state's mostrarMensaje and noMostrarMarcado.
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    void place();

    QWidget* covered_;
    IncubadoraState& state_;
    QFrame* panel_;
    QScrollArea* scroll_;
    QCheckBox* noMostrar_ = nullptr;
};

} // namespace cascalux::incubadora
