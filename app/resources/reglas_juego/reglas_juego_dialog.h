#pragma once

#include "app/ui/dialog.h"

namespace cascalux::app {

// The official game rules: four highlighted headings, each followed by its items, in a
// column whose scroll bar is always shown, and one action "Entendido".
class ReglasJuegoDialog : public ui::Dialog {
    Q_OBJECT

public:
    explicit ReglasJuegoDialog(const QWidget* anyWidgetInWindow);
};

} // namespace cascalux::app
