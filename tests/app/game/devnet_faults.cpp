#include "devnet_faults.h"

#include "devnet_tools.h"

#include <QStringList>
#include <QUuid>

namespace cascalux::game::testing {

namespace {

bool runDevnet(const QStringList& arguments) {
    return !runProgram(sourceDir() + QStringLiteral("/scripts/devnet"), arguments).isNull();
}

} // namespace

DevnetFaults::DevnetFaults()
    : path_(QStringLiteral("/faulty-%1/").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))) {
}

DevnetFaults::~DevnetFaults() {
    clear();
}

QString DevnetFaults::url() const {
    return QStringLiteral("https://127.0.0.1:8546") + path_;
}

bool DevnetFaults::dropReplies(const QString& method, int count) {
    QStringList arguments{path_, QStringLiteral("drop-reply"), method};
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

bool DevnetFaults::clear() {
    return fault({QStringLiteral("clear"), path_});
}

bool DevnetFaults::fault(const QStringList& arguments) {
    return runDevnet(QStringList{QStringLiteral("fault")} + arguments);
}

bool mineOnDevnet(int blocks) {
    return runDevnet({QStringLiteral("mine"), QString::number(blocks)});
}

} // namespace cascalux::game::testing
