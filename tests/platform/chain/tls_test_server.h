#pragma once

#include "fault_server.h"
#include "test_certificate_authority.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

namespace cascalux::chain::testing {

// A JSON-RPC server over HTTPS on 127.0.0.1 whose certificate a test authority signs. It answers
// every request with the script's result for it, then closes the connection.
//
// A client that trusts only the system's authorities (a mainnet build) reaches it once the test
// object has made the test authority a system root before Qt started:
//
//     class MainnetTest : public QObject {
//         Q_OBJECT
//     public:
//         static void initMain() { TlsTestServer::trustAuthorityAsSystemRoot(); }
//     private slots:
//         void reachesTheNode() {
//             if (!TlsTestServer::systemTrustFailure().isEmpty()) {
//                 QSKIP(qPrintable(TlsTestServer::systemTrustFailure()));
//             }
//             TlsTestServer node([](const QJsonObject&) { return QJsonValue("0x38"); });
//             // ... point the client at node.url(), then look at node.requests() ...
//         }
//     };
//
// A client given extra certificate authorities trusts it with authority().caFile().
class TlsTestServer {
public:
    // The result of one request, given the request ("method", "params", "id").
    using Script = std::function<QJsonValue(const QJsonObject& request)>;

    explicit TlsTestServer(
        Script script, const TestCertificateAuthority& authority = TlsTestServer::authority(),
        TestCertificateAuthority::Leaf leaf = TestCertificateAuthority::Leaf::Valid);

    QUrl url() const { return server_.url(); }
    // The requests received so far, in order.
    const QList<QJsonObject>& requests() const { return requests_; }

    // The authority of the servers given no other; the one trustAuthorityAsSystemRoot() trusts.
    static const TestCertificateAuthority& authority();

    // Makes authority() the only certificate authority the system trusts, for the rest of this
    // process (Linux only): the process moves into user and mount namespaces of its own, keeping
    // its user and group ids, where the system's certificate directory holds just that
    // authority. Call it once, from the test object's static initMain(): Qt Test runs it before
    // the application object exists, while the process has one thread and has not used TLS.
    static void trustAuthorityAsSystemRoot();
    // Why the system does not trust authority(); empty once it does.
    static QString systemTrustFailure();

private:
    QByteArray reply(const QByteArray& requestBody);

    Script script_;
    QList<QJsonObject> requests_;
    FaultServer server_;
};

} // namespace cascalux::chain::testing
