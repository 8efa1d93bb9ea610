/*
 * Prints diagnostic lines and turns caught exceptions into text for them.
 */
#include "app/game/diagnostic.h"

#include <iostream>

namespace cascalux::game {

void diagnostic(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

QString failureText(const std::exception_ptr& failure) {
    // Rethrowing gives access to the exception's type; the pointer must not be null, as rethrowing
    // a null one is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("error desconocido");
    }
}

} // namespace cascalux::game
