#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cascalux::store::testing {

// How many entries the platform's own store holds under this name and service, as any other
// program on the machine would find them: the Secret Service's items with exactly these
// "user" and "server" attributes, or the Windows generic credential with this target name
// (QtKeychain names Windows credentials by the key alone; the service plays no part there).
int storedEntriesNamed(const QString& name, const QString& service);

#if defined(Q_OS_WIN)
// A Windows credential as the credential manager keeps it.
struct StoredCredential {
    QByteArray blob;
    qsizetype attributes = 0;
};

// The generic credential with this target name.
std::optional<StoredCredential> credentialNamed(const QString& name);
#endif

} // namespace cascalux::store::testing
