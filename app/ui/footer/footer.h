#pragma once

#include <QWidget>

namespace cascalux::ui {

// The credit, web address and rights block that ends the home, nest, basket and incubator
// pages: four centred lines of small text.
class Footer : public QWidget {
    Q_OBJECT

public:
    explicit Footer(QWidget* parent = nullptr);

    static QStringList lines();
};

} // namespace cascalux::ui
