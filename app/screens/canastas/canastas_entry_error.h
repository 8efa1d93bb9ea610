#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace cascalux::canastas {

// What the player is told when a basket entry fails: a message dialog with its title and
// background.
struct CanastasEntryError {
    // Substrings of the failure's text, compared in lower case; the last row has none.
    QStringList needles;
    QString title;
    QString message;
    QRgb background = 0;

    // The entry's error table in its order; its last row tells every failure no other row
    // matches.
    static const QList<CanastasEntryError>& table();
    // The first row whose needles the failure's text contains, else the last row.
    static const CanastasEntryError& forFailure(const QString& failureText);
};

} // namespace cascalux::canastas
