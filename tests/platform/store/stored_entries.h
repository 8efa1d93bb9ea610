#pragma once

#include <QList>
#include <QString>

namespace cascalux::store::testing {

// How many entries the platform's own store holds under this name and service, as any other
// program on the machine would find them: the Secret Service's items with exactly these
// "user" and "server" attributes, or the Windows generic credential with this target name
// (QtKeychain names Windows credentials by the key alone; the service plays no part there).
int storedEntriesNamed(const QString& name, const QString& service);

#if defined(Q_OS_WIN)
// A Windows credential as the credential manager keeps it.
struct StoredCredential {
    QString targetName;
    qsizetype blobBytes = 0;
    qsizetype attributes = 0;
};

// The generic credentials whose target names start with the prefix.
QList<StoredCredential> credentialsStartingWith(const QString& prefix);
#endif

} // namespace cascalux::store::testing
