#pragma once

#include <QString>
#include <QStringList>

namespace cascalux::nido::testing {

// Kills its own process with SIGKILL at a named step of a flow, as a power cut or the task
// manager would: no destructor runs and nothing is flushed. The point is a path of steps
// "a>b>c": the process dies when it reaches c after a and b, in this order. Just before, it says
// "KILLED <path>" on standard output, so that whoever started it knows where it died.
//
// The steps are the flow's own outside actions, named by the test doubles that see them:
// "store.before.<key>" and "store.after.<key>" around a secure-store write, "node.before.<method>"
// and "node.after.<method>" around a request, "node.result.<method>" for a reply with a
// non-empty result.
class KillSwitch {
public:
    explicit KillSwitch(const QString& path);

    // The flow reached the step.
    void pass(const QString& step);

private:
    QString path_;
    QStringList steps_;
    qsizetype passed_ = 0;
};

} // namespace cascalux::nido::testing
