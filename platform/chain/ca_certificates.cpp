/*
 * Reads certificate lists and keeps them in function-local statics for the rest of the run.
 */
#include "platform/chain/ca_certificates.h"

#include <QHash>
#include <QMutex>
#include <QSslConfiguration>
#include <QtDebug>

namespace cascalux::chain {

QList<QSslCertificate> systemCaCertificates() {
    static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    return system;
}

QList<QSslCertificate> caCertificatesOfFile(const QString& path) {
    static QMutex mutex;
    static QHash<QString, QList<QSslCertificate>> read;
    // Held while the file is read, so threads asking for the same path at once read it only once.
    const QMutexLocker lock(&mutex);
    const auto known = read.constFind(path);
    if (known != read.constEnd()) {
        return *known;
    }
    const QList<QSslCertificate> fromFile = QSslCertificate::fromPath(path, QSsl::Pem);
    if (fromFile.isEmpty()) {
        // Requests then fail with the TLS error, which says more than a failure here.
        qWarning().noquote() << "No CA certificate could be read from" << path;
    }
    // An empty result is kept too: the warning comes once, and a file repaired later is not read
    // again in this run.
    read.insert(path, fromFile);
    return fromFile;
}

} // namespace cascalux::chain
