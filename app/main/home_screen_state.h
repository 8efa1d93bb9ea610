#pragma once

#include <QObject>

namespace cascalux::app {

// The home screen's one field: whether the terms are accepted. Never stored: every new home
// screen begins unaccepted.
class HomeScreenState : public QObject {
    Q_OBJECT

public:
    explicit HomeScreenState(QObject* parent = nullptr);

    bool termsAccepted() const { return termsAccepted_; }
    void setTermsAccepted(bool accepted);

signals:
    void changed();

private:
    bool termsAccepted_ = false;
};

} // namespace cascalux::app
