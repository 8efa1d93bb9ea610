/*
 * Holds the accepted flag and emits changed only when a call really alters it, so setting the same
 * value twice is silent.
 */
#include "app/main/home_screen_state.h"

namespace cascalux::app {

HomeScreenState::HomeScreenState(QObject* parent)
    : QObject(parent) {
}

void HomeScreenState::setTermsAccepted(bool accepted) {
    if (accepted == termsAccepted_) {
        return;
    }
    // Stored before the signal, because render reads the flag while changed is being emitted.
    termsAccepted_ = accepted;
    emit changed();
}

} // namespace cascalux::app
