#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

namespace cascalux::chain::testing {

// A certificate authority made for one test run, and a certificate it signs for a local TLS
// server (127.0.0.1 and localhost). Made with OpenSSL alone, before or without any TLS use of Qt.
class TestCertificateAuthority {
public:
    // Throws std::runtime_error when OpenSSL cannot make them.
    TestCertificateAuthority();

    // A PEM file holding the authority's certificate.
    QString caFile() const;
    QList<QSslCertificate> caCertificates() const;
    // The configuration of a server presenting the signed certificate.
    QSslConfiguration serverConfiguration() const;
    // Writes the authority's certificate into a certificate directory the way the system keeps
    // its own: under its subject hash (which OpenSSL looks up) and as a .pem file (which Qt
    // lists).
    bool writeInto(const QString& certificateDirectory) const;

private:
    QTemporaryDir directory_;
    QByteArray caPem_;
    QString caHashName_;
    QByteArray serverCertificatePem_;
    QByteArray serverKeyPem_;
};

} // namespace cascalux::chain::testing
