#pragma once

#include "app/screens/historial/historial_args.h"
#include "app/screens/historial/historial_dependencies.h"

#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cascalux::ui {
class ScrollPage;
} // namespace cascalux::ui

namespace cascalux::historial {

class HistorialRowList;
class HistorialScreenState;

// "📜 Mi historial": the totals, the reading of the new blocks with its progress and
// "Cancelar", then the rows newest first. It renders its state after every change.
class HistorialScreen : public QWidget {
    Q_OBJECT

public:
    // The screen of the app, on the real stores, chain and build settings.
    explicit HistorialScreen(HistorialArgs args, QWidget* parent = nullptr);
    HistorialScreen(HistorialArgs args, HistorialDependencies dependencies, QWidget* parent);
    // Ends the state first, cut off from the view, then the widgets.
    ~HistorialScreen() override;

    HistorialScreenState& state() const { return *state_; }

private:
    void render();
    void renderReading();
    void renderRows();
    QWidget* buildReading();

    std::unique_ptr<HistorialScreenState> state_;
    ui::ScrollPage* page_;
    QLabel* totals_;
    QWidget* reading_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* blocks_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QLabel* notice_;
    QLabel* empty_;
    HistorialRowList* list_;
};

} // namespace cascalux::historial
