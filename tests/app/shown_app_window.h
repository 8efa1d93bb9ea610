#pragma once

#include <QWidget>

// A shown window of the app's size, for dialogs and overlays to cover.
class ShownAppWindow : public QWidget {
public:
    ShownAppWindow() {
        resize(450, 750);
        show();
    }
};
