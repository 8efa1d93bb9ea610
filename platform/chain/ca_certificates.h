#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace cascalux::chain {

// Certificate authorities, each source read once per run: the system's store takes tens of
// milliseconds to read, and every chain client of every screen would read it again on the UI
// thread.

// The system's authorities.
QList<QSslCertificate> systemCaCertificates();

// The authorities of a PEM file, as they were at its first reading in this run; none when it
// holds none.
QList<QSslCertificate> caCertificatesOfFile(const QString& path);

} // namespace cascalux::chain
