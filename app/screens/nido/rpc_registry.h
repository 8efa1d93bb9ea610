#pragma once

#include "app/screens/nido/rpc_entry.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

namespace cascalux::nido {

// The endpoints the player can choose from and the one chosen: the list's clean-up rules, its
// storage in the preferences, the remembered choice in the secure store and the choice at
// start. It holds the fields; the nest screen's state decides when they change and tells the
// view.
class RpcRegistry {
public:
    // The choice remembered in the secure store; absent parts were never written.
    struct StoredChoice {
        std::optional<QString> url;
        std::optional<QString> chainId;
    };

    RpcRegistry(std::shared_ptr<store::Preferences> preferences, const QStringList& builtIn);

    // Trims the URL and removes its trailing slashes; nothing else changes.
    static QString normalizarRpcUrl(const QString& url);
    // Drops entries without URL or chain ID and later entries of a URL already seen.
    static QList<RpcEntry> eliminarRpcDuplicados(const QList<RpcEntry>& entries);
    // The chain ID as written by the player: decimal digits with an optional sign, or
    // hexadecimal digits after "0x"; nullopt otherwise (also when it does not fit 64 bits).
    static std::optional<qint64> readChainId(const QString& text);
    // An https URL (scheme in any case) that parses and names a host.
    static bool isAcceptedRpcUrl(const QString& url);

    const QList<RpcEntry>& rpcList() const { return rpcList_; }
    const std::optional<RpcEntry>& selectedRpc() const { return selectedRpc_; }
    const QString& selectedRpcUrl() const { return selectedRpcUrl_; }
    qint64 chainId() const { return chainId_; }

    // The stored list, cleaned; nullopt when none was ever stored. Entries that don't decode
    // or whose URL would be refused if typed are left out.
    std::optional<QList<RpcEntry>> storedList() const;
    void setRpcList(QList<RpcEntry> list) { rpcList_ = std::move(list); }
    void saveRpcList() const;
    // True when an entry's URL equals this one once both are normalised.
    bool containsUrl(const QString& url) const;
    void append(const RpcEntry& entry) { rpcList_.append(entry); }
    // Removes the entry; false when it was not in the list.
    bool remove(const RpcEntry& entry);

    // The entry to start with: the remembered one if listed, else the default URL's entry,
    // else the first entry; nullopt for an empty list. A remembered URL that would be refused
    // if typed is not used.
    std::optional<RpcEntry> startEntry(const StoredChoice& stored) const;
    // Selects the entry as at start: the numeric chain ID is left as it is.
    void selectAtStart(const RpcEntry& entry);
    // Selects the endpoint the player switched to; a chain ID that doesn't read gives 56.
    void select(const QString& url, const QString& chainId);
    // The selection no longer names a listed entry.
    void forgetSelectedEntry() { selectedRpc_.reset(); }

    // Reading and writing the remembered choice. Both run to their end whatever happens to
    // their caller: the two keys are written together or, when the second write fails, the
    // first is put back as it was.
    static QCoro::Task<StoredChoice> readStoredChoice(std::shared_ptr<store::SecureStore> store);
    static QCoro::Task<> rememberChoice(std::shared_ptr<store::SecureStore> store, QString url,
                                        QString chainId);

private:
    std::shared_ptr<store::Preferences> preferences_;
    QList<RpcEntry> rpcList_;
    std::optional<RpcEntry> selectedRpc_;
    QString selectedRpcUrl_;
    qint64 chainId_ = 56;
};

} // namespace cascalux::nido
