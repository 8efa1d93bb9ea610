#pragma once

#include <QProcess>
#include <QUrl>

namespace cascalux::chain::testing {

// A private anvil node (chain ID 56, anvil's default accounts, mining each transaction at once)
// on a free local port, started by the test and killed with this object.
class AnvilNode {
public:
    // The well-known key and address of anvil's account 0, funded with 10000 ETH.
    static const QString account0Key;
    static const QString account0Address;

    AnvilNode();
    ~AnvilNode();
    AnvilNode(const AnvilNode&) = delete;
    AnvilNode& operator=(const AnvilNode&) = delete;

    // Starts the node and waits until it answers JSON-RPC. On failure returns false and says why
    // in error().
    bool start();
    QUrl url() const { return url_; }
    QString error() const { return error_; }

private:
    bool answers() const;

    QProcess process_;
    QUrl url_;
    QString error_;
};

} // namespace cascalux::chain::testing
