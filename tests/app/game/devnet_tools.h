#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cascalux::game::testing {

// The source tree the tests were built from.
QString sourceDir();

// Runs a program to its end; returns its standard output, or a null text on failure.
QByteArray runProgram(const QString& program, const QStringList& arguments,
                      const QByteArray& input = {});

// Sends BNB to the address on the running devnet; false on failure.
bool fundOnDevnet(const QString& address, const QString& bnb);

} // namespace cascalux::game::testing
