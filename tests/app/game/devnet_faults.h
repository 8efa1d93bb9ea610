#pragma once

#include <QJsonObject>
#include <QString>

namespace cascalux::game::testing {

// A URL path of its own on the devnet's HTTPS front, on which the front plays public nodes'
// faults (scripts/devnet fault). Clients on any other URL never see them. Every fault starts
// off; the destructor takes away whatever is still on. Each switch returns false on failure.
class DevnetFaults {
public:
    DevnetFaults();
    ~DevnetFaults();
    DevnetFaults(const DevnetFaults&) = delete;
    DevnetFaults& operator=(const DevnetFaults&) = delete;

    // Qt sends a POST whose connection closed before the answer this many times in all before
    // the request fails: one call lost for the client takes that many dropped replies.
    static constexpr int kSendsOfALostPost = 4;

    // The front's URL: https://127.0.0.1:8546, or the port CASCALUX_DEVNET_FRONT_PORT names (a
    // front of its own started from this checkout).
    static QString frontUrl();
    // The endpoint URL to give the client: the front's URL and /faulty-<uuid>/
    QString url() const;

    // The call reaches the chain and the connection is closed before its answer: every reply
    // of the method while on, or only the next count replies (see kSendsOfALostPost).
    bool dropReplies(const QString& method, int count = 0);
    // eth_getFilterChanges answers [] without asking the chain; what the filter collects in the
    // meantime comes on the first poll after clear().
    bool holdFilterChanges();
    // eth_getFilterChanges is asked and answered []: those changes never come by the filter.
    bool loseFilterChanges();
    // eth_getLogs over more than blocks blocks answers -32005 "limit exceeded".
    bool limitLogRange(int blocks);
    // Every reply on the path comes that many milliseconds late.
    bool delayReplies(int ms);
    // The method answers -32601 "the method ... does not exist/is not available".
    bool refuseMethod(const QString& method);
    // eth_getFilterChanges answers -32000 "filter not found", whatever the filter.
    bool forgetFilters();
    // eth_chainId answers this chain ID: a node of another chain.
    bool answerChainId(quint64 chainId);
    // The node is that many blocks behind: eth_blockNumber and every "latest" tag say so.
    bool lagBlocks(int blocks);
    // Any kind of the front's table with its arguments as a command line gives them, e.g.
    // {"rpc-error", "eth_call", "-32005", "limit exceeded"} or {"mangle", "*", "hang"}.
    bool set(const QStringList& kindAndArguments);
    // Every every-th request on the path answers HTTP 429 (Retry-After: 1) without reaching
    // the chain.
    bool rateLimit(int every);
    // Every every-th request on the path has its connection reset without a reply.
    bool resetConnections(int every);
    // The front's count of this path's requests since its first fault: per method, how many
    // came ("requests"), were answered 429 ("rate-limit") or reset ("reset"). Empty on failure.
    QJsonObject tally() const;
    // Takes every fault of this path away.
    bool clear();

private:
    bool fault(const QStringList& arguments);

    QString path_;
};

// An https URL on a local port where nothing listens: an endpoint that is down.
QString closedPortUrl();

// Mines that many empty blocks on the running devnet; false on failure.
bool mineOnDevnet(int blocks);

} // namespace cascalux::game::testing
