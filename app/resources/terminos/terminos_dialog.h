#pragma once

#include "app/ui/dialog.h"

namespace cascalux::app {

// The terms and conditions: the document in a scrollable column, then a centred "Cerrar".
class TerminosDialog : public ui::Dialog {
    Q_OBJECT

public:
    explicit TerminosDialog(const QWidget* anyWidgetInWindow);
};

} // namespace cascalux::app
