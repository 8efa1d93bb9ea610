/*
 * Runs an anvil child process for the tests. start() launches the binary on a port that was just
 * free, then alternates between checking that the process lives and asking for its chain ID, until
 * it answers or 30 s pass. The destructor kills a process that is still running.
 */
#include "anvil_node.h"

#include "fault_server.h"
#include "platform/chain/chain_client.h"
#include "task_runner.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>

namespace cascalux::chain::testing {

namespace {

using namespace std::chrono_literals;

QString anvilPath() {
    return qEnvironmentVariable("CASCALUX_SOURCE_DIR") +
           QStringLiteral("/devnet/node_modules/@foundry-rs/anvil-linux-amd64/bin/anvil");
}

} // namespace

const QString AnvilNode::account0Key =
    QStringLiteral("0xac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
const QString AnvilNode::account0Address =
    QStringLiteral("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");

AnvilNode::AnvilNode() {
    // Merged so that the output quoted by start() when anvil ends early includes stderr.
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

AnvilNode::~AnvilNode() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // Lets the killed process end before process_ is destroyed; Qt warns when a running
        // QProcess goes.
        process_.waitForFinished(5000);
    }
}

bool AnvilNode::start() {
    const QString program = anvilPath();
    if (!QFileInfo(program).isExecutable()) {
        error_ = QStringLiteral("no anvil at %1 (run scripts/setup)").arg(program);
        return false;
    }
    // The port is free now; anvil takes it a moment later.
    url_ = FaultServer::refusingUrl();
    process_.start(program, {QStringLiteral("--chain-id"), QStringLiteral("56"),
                             QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--port"), QString::number(url_.port())});
    const QDeadlineTimer deadline(30s);
    while (!deadline.hasExpired()) {
        // Checked on every round, so a launch that fails ends the wait at once instead of after 30
        // s.
        if (process_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("anvil ended: ") + QString::fromUtf8(process_.readAll());
            return false;
        }
        if (answers()) {
            return true;
        }
        QTest::qWait(100);
    }
    error_ = QStringLiteral("anvil did not answer within 30 s");
    return false;
}

bool AnvilNode::answers() const {
    ChainClient client(url_);
    try {
        // 0x38 is 3 * 16 + 8 = 56, the --chain-id given in start().
        return runTask(client.request(QStringLiteral("eth_chainId"), {}, 1000ms)) ==
               QJsonValue("0x38");
    } catch (const ChainError&) {
        return false;
    }
}

} // namespace cascalux::chain::testing
