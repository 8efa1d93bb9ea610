/*
 * Switches faults on the devnet's HTTPS front by running scripts/devnet as a child process and
 * waiting for it. The switches build a list of path, kind and parameters and hand it to one
 * helper, which puts the fault command in front. Only the path ties an object to its faults, so
 * several objects can be used side by side. The tally is fetched from the front with curl instead.
 */
#include "devnet_faults.h"

#include "cascalux/build_settings.h"
#include "devnet_tools.h"

#include <QJsonDocument>
#include <QStringList>
#include <QTcpServer>
#include <QUuid>

namespace cascalux::game::testing {

namespace {

bool runDevnet(const QStringList& arguments) {
    // runProgram answers null on failure, so this tests for null and not for what the script
    // printed.
    return !runProgram(sourceDir() + QStringLiteral("/scripts/devnet"), arguments).isNull();
}

} // namespace

DevnetFaults::DevnetFaults()
    : path_(QStringLiteral("/faulty-%1/").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))) {
}

DevnetFaults::~DevnetFaults() {
    clear();
}

QString DevnetFaults::frontUrl() {
    const QString port = qEnvironmentVariable("CASCALUX_DEVNET_FRONT_PORT", QStringLiteral("8546"));
    return QStringLiteral("https://127.0.0.1:") + port;
}

QString DevnetFaults::url() const {
    return frontUrl() + path_;
}

bool DevnetFaults::dropReplies(const QString& method, int count) {
    QStringList arguments{path_, QStringLiteral("drop-reply"), method};
    // A count of 4 adds "4" as the last argument; 0 adds nothing, and the fault stays on until it
    // is cleared.
    if (count > 0) {
        arguments << QString::number(count);
    }
    return fault(arguments);
}

bool DevnetFaults::holdFilterChanges() {
    return fault({path_, QStringLiteral("hold-filter-changes")});
}

bool DevnetFaults::loseFilterChanges() {
    return fault({path_, QStringLiteral("lose-filter-changes")});
}

bool DevnetFaults::limitLogRange(int blocks) {
    return fault({path_, QStringLiteral("log-range-limit"), QString::number(blocks)});
}

bool DevnetFaults::delayReplies(int ms) {
    return fault({path_, QStringLiteral("delay-replies"), QString::number(ms)});
}

bool DevnetFaults::refuseMethod(const QString& method) {
    return fault({path_, QStringLiteral("refuse-method"), method});
}

bool DevnetFaults::forgetFilters() {
    return fault({path_, QStringLiteral("forget-filters")});
}

bool DevnetFaults::answerChainId(quint64 chainId) {
    return fault({path_, QStringLiteral("chain-id"), QString::number(chainId)});
}

bool DevnetFaults::lagBlocks(int blocks) {
    return fault({path_, QStringLiteral("lag-blocks"), QString::number(blocks)});
}

bool DevnetFaults::set(const QStringList& kindAndArguments) {
    // The arguments reach the script as they are, with no shell between, so a "*" is not expanded
    // to file names.
    return fault(QStringList{path_} + kindAndArguments);
}

bool DevnetFaults::rateLimit(int every) {
    return fault({path_, QStringLiteral("rate-limit"), QString::number(every)});
}

bool DevnetFaults::resetConnections(int every) {
    return fault({path_, QStringLiteral("reset-connections"), QString::number(every)});
}

QJsonObject DevnetFaults::tally() const {
    // curl gives up after 5 seconds and checks the front's certificate against the extra CA file.
    const QByteArray listing = runProgram(
        QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-m"), QStringLiteral("5"),
                                 QStringLiteral("--cacert"), build_settings::extraCaFile(),
                                 frontUrl() + QStringLiteral("/devnet/faults")});
    const QString path = path_.chopped(1); // the front keys paths without the trailing slash
    // Empty or malformed output parses to an empty object, and each further step into it stays
    // empty, so a failure ends as an empty tally.
    return QJsonDocument::fromJson(listing)
        .object()
        .value(QLatin1String("tally"))
        .toObject()
        .value(path)
        .toObject();
}

bool DevnetFaults::clear() {
    // Here the command word comes before the path, unlike in the switches.
    return fault({QStringLiteral("clear"), path_});
}

bool DevnetFaults::fault(const QStringList& arguments) {
    return runDevnet(QStringList{QStringLiteral("fault")} + arguments);
}

QString closedPortUrl() {
    // The port was free a moment ago and nobody else asks for it: it refuses connections.
    QTcpServer probe;
    // No port is given, so the system picks a free one.
    if (!probe.listen(QHostAddress::LocalHost)) {
        return {};
    }
    // Read before closing: a closed server reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1/").arg(port);
}

bool mineOnDevnet(int blocks) {
    return runDevnet({QStringLiteral("mine"), QString::number(blocks)});
}

} // namespace cascalux::game::testing
