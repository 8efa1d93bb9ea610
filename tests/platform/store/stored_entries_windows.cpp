/*
 * Asks the Windows credential manager directly for the generic credential of a given target name,
 * to count it or copy out its contents.
 */
#include "stored_entries.h"

#include <windows.h>
// After windows.h, whose types it uses.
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
        // Only a missing credential counts as 0; another error gives -1, so a failed lookup cannot
        // pass for an absent entry.
        return GetLastError() == ERROR_NOT_FOUND ? 0 : -1;
    }
    CredFree(credential);
    return 1;
}

std::optional<StoredCredential> credentialNamed(const QString& name) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(wide(name).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        return std::nullopt;
    }
    // The blob is copied before CredFree() releases the memory it lies in.
    const StoredCredential found{
        QByteArray(reinterpret_cast<const char*>(credential->CredentialBlob),
                   static_cast<qsizetype>(credential->CredentialBlobSize)),
        static_cast<qsizetype>(credential->AttributeCount)};
    CredFree(credential);
    return found;
}

} // namespace cascalux::store::testing
