#include "stored_entries.h"

#include <windows.h>
#include <wincred.h>

namespace cascalux::store::testing {

namespace {

std::wstring wide(const QString& text) {
    return text.toStdWString();
}

} // namespace

int storedEntriesNamed(const QString& name, const QString& /*service*/) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(wide(name).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        return GetLastError() == ERROR_NOT_FOUND ? 0 : -1;
    }
    CredFree(credential);
    return 1;
}

QList<StoredCredential> credentialsStartingWith(const QString& prefix) {
    DWORD count = 0;
    PCREDENTIALW* credentials = nullptr;
    const std::wstring filter = wide(prefix + u'*');
    QList<StoredCredential> found;
    if (!CredEnumerateW(filter.c_str(), 0, &count, &credentials)) {
        return found;
    }
    for (DWORD i = 0; i < count; ++i) {
        const CREDENTIALW& credential = *credentials[i];
        found.append({QString::fromWCharArray(credential.TargetName),
                      static_cast<qsizetype>(credential.CredentialBlobSize),
                      static_cast<qsizetype>(credential.AttributeCount)});
    }
    CredFree(credentials);
    return found;
}

} // namespace cascalux::store::testing
