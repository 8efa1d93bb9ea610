#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <map>

namespace cascalux::chain::testing {

// A certificate authority made for one test run, and the certificates a local TLS server
// (127.0.0.1 and localhost) may present. Made with OpenSSL alone, before or without any TLS use
// of Qt.
class TestCertificateAuthority {
public:
    // The certificate the server presents: the authority's valid one for the server, or one a
    // client must refuse.
    enum class Leaf {
        Valid,      // signed by the authority for 127.0.0.1 and localhost, valid now
        Expired,    // the same, but no longer valid since yesterday
        WrongHost,  // signed by the authority, for another host only
        SelfSigned, // for 127.0.0.1 and localhost, but signed by its own key
    };

    // Throws std::runtime_error when OpenSSL cannot make them.
    TestCertificateAuthority();

    // A PEM file holding the authority's certificate.
    QString caFile() const;
    QList<QSslCertificate> caCertificates() const;
    // The configuration of a server presenting the leaf certificate.
    QSslConfiguration serverConfiguration(Leaf leaf = Leaf::Valid) const;
    // Writes the authority's certificate into a certificate directory the way the system keeps
    // its own: under its subject hash (which OpenSSL looks up) and as a .pem file (which Qt
    // lists).
    bool writeInto(const QString& certificateDirectory) const;

private:
    QTemporaryDir directory_;
    QByteArray caPem_;
    QString caHashName_;
    std::map<Leaf, QByteArray> leafPems_;
    QByteArray serverKeyPem_;
};

} // namespace cascalux::chain::testing
