/*
 * Keeps the list of endpoints and the selected one, and moves both to and from storage. The list
 * goes to the preferences as one JSON text per entry, while the selected URL and chain ID go to
 * the secure store. Stored entries are decoded, filtered and cleared of duplicates before use.
 * Changes to the list stay in memory until saveRpcList() is called, and select() likewise stores
 * nothing: rememberChoice() does that.
 */
#include "app/screens/nido/rpc_registry.h"

#include "app/game/diagnostic.h"
#include "app/game/game_constants.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace cascalux::nido {

namespace {

const QString kRpcListKey = QStringLiteral("rpcList");
const QString kSelectedRpcUrlKey = QStringLiteral("selectedRpcUrl");
const QString kSelectedRpcChainIdKey = QStringLiteral("selectedRpcChainId");
const QString kDefaultChainId = QString::number(game::kChainId);

// A JSON member as text: a whole number becomes its decimal text. Numbers beyond what a 64-bit
// integer holds exactly keep JSON's own text.
QString jsonText(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        // A chain ID stored as the number 56 or 56.0 becomes "56", the same text as the built-in
        // entries carry, so the two can compare equal.
        if (std::isfinite(number) && std::trunc(number) == number &&
            std::fabs(number) <= exactLimit) {
            return QString::number(static_cast<qint64>(number));
        }
        return QString::number(number, 'g', 17);
    }
    // A missing member gives an empty text, which the filters in storedList() drop.
    return value.toVariant().toString();
}

std::optional<RpcEntry> decodeRpcEntry(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    return RpcEntry{jsonText(object.value(QStringLiteral("url"))),
                    jsonText(object.value(QStringLiteral("chainId")))};
}

// Qt does the escaping: the text is written as an array of one, and the outer brackets are cut
// off. For a"b the array is ["a\"b"] and the result "a\"b", quotes included.
QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// {"url":...,"chainId":...} with its members in this order, which QJsonObject would sort.
QString encodeRpcEntry(const RpcEntry& entry) {
    return QStringLiteral("{\"url\":") + jsonString(entry.url) + QStringLiteral(",\"chainId\":") +
           jsonString(entry.chainId) + QStringLiteral("}");
}

} // namespace

// With no built-in endpoints, value(0) gives an empty URL instead of reading past the end, and the
// list stays empty.
RpcRegistry::RpcRegistry(std::shared_ptr<store::Preferences> preferences,
                         const QStringList& builtIn)
    : preferences_(std::move(preferences))
    , selectedRpcUrl_(builtIn.value(0)) {
    for (const QString& url : builtIn) {
        rpcList_.append(RpcEntry{url, kDefaultChainId});
    }
}

// Spaces are trimmed first, since slashes followed by a space would not be at the end. Letter case
// is left alone, so URLs differing just in case count as different.
QString RpcRegistry::normalizarRpcUrl(const QString& url) {
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    return url.trimmed().remove(trailingSlashes);
}

// The first entry with a URL wins and the order is kept. A later one with the same URL is dropped
// even if its chain ID differs. What is returned holds the normalized texts.
QList<RpcEntry> RpcRegistry::eliminarRpcDuplicados(const QList<RpcEntry>& entries) {
    QList<RpcEntry> kept;
    QSet<QString> seen;
    for (const RpcEntry& entry : entries) {
        const QString url = normalizarRpcUrl(entry.url);
        const QString chainId = entry.chainId.trimmed();
        if (url.isEmpty() || chainId.isEmpty() || seen.contains(url)) {
            continue;
        }
        seen.insert(url);
        kept.append(RpcEntry{url, chainId});
    }
    return kept;
}

// Reads decimal or 0x hexadecimal with an optional sign: "0x38" is 3 * 16 + 8 = 56. Other text, or
// digits that do not fit in 64 bits, gives nothing. The sign is applied after the digits are read.
std::optional<qint64> RpcRegistry::readChainId(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)(?:0[xX]([0-9a-fA-F]+)|([0-9]+))$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 magnitude = match.hasCaptured(2) ? match.captured(2).toLongLong(&ok, 16)
                                                  : match.captured(3).toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return match.captured(1) == QLatin1String("-") ? -magnitude : magnitude;
}

// Judges the form alone: strict syntax, a host and https. Nothing is contacted and the chain is
// not looked at.
bool RpcRegistry::isAcceptedRpcUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && !parsed.host().isEmpty() &&
           parsed.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

// Nothing means no list was ever stored; an empty list means one was, but no entry in it was
// usable. A bad entry is skipped without losing the others.
std::optional<QList<RpcEntry>> RpcRegistry::storedList() const {
    const auto stored = preferences_->stringList(kRpcListKey);
    if (!stored) {
        return std::nullopt;
    }
    QList<RpcEntry> decoded;
    for (const QString& text : *stored) {
        const auto entry = decodeRpcEntry(text);
        if (entry && isAcceptedRpcUrl(normalizarRpcUrl(entry->url))) {
            decoded.append(*entry);
        }
    }
    return eliminarRpcDuplicados(decoded);
}

void RpcRegistry::saveRpcList() const {
    QStringList texts;
    for (const RpcEntry& entry : rpcList_) {
        texts.append(encodeRpcEntry(entry));
    }
    preferences_->setStringList(kRpcListKey, texts);
}

// Both sides are normalized because built-in entries are listed exactly as they were given.
bool RpcRegistry::containsUrl(const QString& url) const {
    const QString normalized = normalizarRpcUrl(url);
    return std::any_of(rpcList_.cbegin(), rpcList_.cend(), [&normalized](const RpcEntry& e) {
        return normalizarRpcUrl(e.url) == normalized;
    });
}

// Matches on URL and chain ID together; false when the entry is no longer in the list.
bool RpcRegistry::remove(const RpcEntry& entry) {
    return rpcList_.removeOne(entry);
}

// Picks the entry to start with in three steps: the one equal to the stored choice in URL and
// chain ID text, then the one with the currently selected URL, then the first in the list. A
// stored URL whose chain ID text differs, say "0x38" against "56", fails the first step. Nothing
// is returned for an empty list.
std::optional<RpcEntry> RpcRegistry::startEntry(const StoredChoice& stored) const {
    const bool usable = stored.url && isAcceptedRpcUrl(*stored.url);
    const RpcEntry wanted{usable ? *stored.url : selectedRpcUrl_,
                          stored.chainId.value_or(kDefaultChainId)};
    auto found = std::find(rpcList_.cbegin(), rpcList_.cend(), wanted);
    if (found == rpcList_.cend()) {
        found = std::find_if(rpcList_.cbegin(), rpcList_.cend(), [this](const RpcEntry& entry) {
            return entry.url == selectedRpcUrl_;
        });
    }
    if (found == rpcList_.cend()) {
        found = rpcList_.cbegin();
    }
    if (found == rpcList_.cend()) {
        return std::nullopt;
    }
    return *found;
}

void RpcRegistry::selectAtStart(const RpcEntry& entry) {
    selectedRpcUrl_ = entry.url;
    selectedRpc_ = entry;
}

// The URL is taken as it comes, so callers check it beforehand. An unreadable chain ID falls back
// to the game's chain for chainId_, while the entry keeps the given text.
void RpcRegistry::select(const QString& url, const QString& chainId) {
    selectedRpcUrl_ = url;
    chainId_ = readChainId(chainId).value_or(game::kChainId);
    selectedRpc_ = RpcEntry{url, chainId};
}

QCoro::Task<RpcRegistry::StoredChoice>
RpcRegistry::readStoredChoice(std::shared_ptr<store::SecureStore> store) {
    StoredChoice choice;
    choice.url = co_await store->read(kSelectedRpcUrlKey);
    choice.chainId = co_await store->read(kSelectedRpcChainIdKey);
    co_return choice;
}

// The URL and chain ID are two separate writes. If the second fails, the previous URL is put back
// so that a new URL is not left beside an old chain ID, and the caller still gets the failure. A
// failure of the first write leaves at once, with nothing to undo.
QCoro::Task<> RpcRegistry::rememberChoice(std::shared_ptr<store::SecureStore> store, QString url,
                                          QString chainId) {
    const std::optional<QString> previousUrl = co_await store->read(kSelectedRpcUrlKey);
    co_await store->write(kSelectedRpcUrlKey, url);
    std::exception_ptr failure;
    try {
        co_await store->write(kSelectedRpcChainIdKey, chainId);
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block, and the undoing
        // below has to wait on the store.
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    try {
        if (previousUrl) {
            co_await store->write(kSelectedRpcUrlKey, *previousUrl);
        } else {
            // There was no URL before, so undoing means removing the new one.
            co_await store->remove(kSelectedRpcUrlKey);
        }
    } catch (...) {
        // A failed undo is just logged, so that the error rethrown below is the one that started
        // it.
        game::diagnostic(QStringLiteral("No se pudo restaurar el RPC recordado: ") +
                         game::failureText(std::current_exception()));
    }
    std::rethrow_exception(failure);
}

} // namespace cascalux::nido
