/*
 * Runs outside programs for the tests and waits for them, turning a failed start, a timeout or a
 * non-zero exit code into a null result and a logged warning.
 */
#include "devnet_tools.h"

#include <QProcess>
#include <QtDebug>

namespace cascalux::game::testing {

QString sourceDir() {
    return qEnvironmentVariable("CASCALUX_SOURCE_DIR");
}

QByteArray runProgram(const QString& program, const QStringList& arguments,
                      const QByteArray& input) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        qWarning() << "cannot start" << program;
        return {};
    }
    process.write(input);
    // A program that reads its input to the end would wait for more without this.
    process.closeWriteChannel();
    // The limit is two minutes; a program still running then is killed when the QProcess is
    // destroyed.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << program << arguments << "failed";
        return {};
    }
    return process.readAllStandardOutput();
}

bool fundOnDevnet(const QString& address, const QString& bnb) {
    return !runProgram(sourceDir() + QStringLiteral("/scripts/devnet"),
                       {QStringLiteral("fund"), address, bnb})
                .isNull();
}

} // namespace cascalux::game::testing
