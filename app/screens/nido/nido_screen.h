#pragma once

#include <QWidget>

namespace cascalux::nido {

// The main screen of the game: wallet, endpoints, balance and the three nests.
class NidoScreen : public QWidget {
    Q_OBJECT

public:
    explicit NidoScreen(QWidget* parent = nullptr);
};

} // namespace cascalux::nido
