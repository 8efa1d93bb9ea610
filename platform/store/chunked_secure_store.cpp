/*
 * Stores text values of varying size in a backend whose entries are small. Each operation starts
 * at the key's main entry, whose first character tells whether it holds the value or a manifest
 * listing the parts. Reading follows the manifest and checks the joined parts against its digest.
 * Writing a large value prepares new parts beside the old ones and switches over by replacing the
 * main entry; cleaning up comes last. The work is done in free coroutines that take their
 * arguments by value, since references could dangle after a suspension.
 */
#include "platform/store/chunked_secure_store.h"

#include "platform/store/store_error.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRegularExpression>
#include <QStringList>
#include <exception>

namespace cascalux::store {

namespace {

// The tag keeps values and manifests apart: a value that itself begins with "*" is stored as
// "=*..." and is never parsed as a manifest.
constexpr QChar valueTag = u'=';
constexpr QChar manifestTag = u'*';
constexpr QChar partMark = u'#';
// 8 MB of text; a manifest asking for more was not written by us.
constexpr int mostParts = 4096;

struct Manifest {
    quint64 generation = 0;
    int partCount = 0;
    QString digest;
};

QString entryNameOf(const QString& space, const QString& key) {
    // Part names use '#' as their separator. If it were allowed in keys, the key "a#1.0" would
    // share its entry with the first part of "a" in generation 1.
    if (key.isEmpty() || key.contains(partMark)) {
        throw StoreError::of("use", key, QStringLiteral("a key is non-empty and has no '#'"));
    }
    return space + u'/' + key;
}

// The names follow from the manifest alone, in index order: entry "s/k" with generation 3 and 2
// parts gives "s/k#3.0" and "s/k#3.1".
QStringList partNames(const QString& entryName, const Manifest& manifest) {
    QStringList names;
    for (int index = 0; index < manifest.partCount; ++index) {
        names.append(entryName + partMark + QString::number(manifest.generation) + u'.' +
                     QString::number(index));
    }
    return names;
}

QString digestOf(const QString& value) {
    return QString::fromLatin1(
        QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString manifestText(const Manifest& manifest) {
    return manifestTag + QString::number(manifest.generation) + u':' +
           QString::number(manifest.partCount) + u':' + manifest.digest;
}

// The manifest an entry holds; nullopt for a value itself or a text in no known format.
std::optional<Manifest> parseManifest(const QString& text) {
    // The digit limits keep the conversions below in range: 19 digits stay under 2^64, and a part
    // count of up to 9999 fits an int before it is compared with mostParts.
    static const QRegularExpression format(
        QStringLiteral("^\\*([1-9][0-9]{0,18}):([1-9][0-9]{0,3}):([0-9a-f]{64})$"));
    const QRegularExpressionMatch match = format.match(text);
    if (!match.hasMatch() || match.captured(2).toInt() > mostParts) {
        return std::nullopt;
    }
    return Manifest{match.captured(1).toULongLong(), match.captured(2).toInt(), match.captured(3)};
}

// The value in pieces of at most partBytes each, never splitting a surrogate pair. A character
// counts with the larger of its UTF-8 and UTF-16 sizes: QtKeychain stores UTF-8, while UTF-16
// is the Windows API's own text form, and either must fit.
QStringList splitIntoParts(const QString& value) {
    QStringList parts;
    qsizetype start = 0;
    int bytes = 0;
    for (qsizetype at = 0; at < value.size();) {
        const bool pair =
            value[at].isHighSurrogate() && at + 1 < value.size() && value[at + 1].isLowSurrogate();
        // ASCII counts 2 for its UTF-16 size, the rest of the BMP from 0x800 on counts 3 for
        // UTF-8, and a pair takes 4 in both. So 1024 ASCII characters fill a part exactly, and one
        // more starts a second.
        const int characterBytes = pair ? 4 : value[at].unicode() < 0x800 ? 2 : 3;
        // Tested before the character is added, so the one that does not fit opens the next part.
        // It cannot trigger at bytes = 0, so no empty part is cut here.
        if (bytes + characterBytes > ChunkedSecureStore::partBytes) {
            parts.append(value.sliced(start, at - start));
            start = at;
            bytes = 0;
        }
        bytes += characterBytes;
        at += pair ? 2 : 1;
    }
    // The rest is appended even when the value is empty. The result thus has at least one part,
    // and writeValue() stores an empty value as a lone "=".
    parts.append(value.sliced(start));
    return parts;
}

// Removes entries that no value refers to any more. A failure is reported, not thrown: the
// value the caller changed is already in place.
QCoro::Task<> removeLeftovers(std::shared_ptr<SecretBackend> backend, QStringList names) {
    for (const QString& name : names) {
        try {
            co_await backend->remove(name);
        } catch (const StoreError& error) {
            qWarning().noquote() << "An unused secure store entry stays behind:" << error.what();
        }
    }
}

QCoro::Task<std::optional<Manifest>> currentManifest(std::shared_ptr<SecretBackend> backend,
                                                     QString entryName) {
    const std::optional<QString> stored = co_await backend->read(entryName);
    // A missing entry, a plain value and an unknown format all give nullopt: none of them names
    // parts that would need removing.
    co_return stored ? parseManifest(*stored) : std::nullopt;
}

QCoro::Task<std::optional<QString>> readValue(std::shared_ptr<SecretBackend> backend, QString space,
                                              QString key) {
    const QString name = entryNameOf(space, key);
    const std::optional<QString> stored = co_await backend->read(name);
    if (!stored) {
        co_return std::nullopt;
    }
    if (stored->startsWith(valueTag)) {
        co_return stored->mid(1);
    }
    const std::optional<Manifest> manifest = parseManifest(*stored);
    if (!manifest) {
        throw StoreError::of("read", name, QStringLiteral("the entry is in no known format"));
    }
    QString value;
    for (const QString& partName : partNames(name, *manifest)) {
        const std::optional<QString> part = co_await backend->read(partName);
        if (!part) {
            throw StoreError::of("read", name,
                                 QStringLiteral("part '%1' is missing").arg(partName));
        }
        value += *part;
    }
    // Catches parts that are all present but altered or out of step with the manifest, which the
    // check for missing parts cannot see.
    if (digestOf(value) != manifest->digest) {
        throw StoreError::of("read", name, QStringLiteral("its parts do not make up its value"));
    }
    co_return value;
}

// Writes the parts; when one fails, removes those already written (no manifest names them)
// and rethrows.
QCoro::Task<> writeParts(std::shared_ptr<SecretBackend> backend, QStringList names,
                         QStringList parts) {
    // The exception is carried out of the handler because co_await is not allowed inside a catch
    // block, and the clean-up has to await.
    std::exception_ptr failure;
    qsizetype written = 0;
    try {
        // Counts only finished writes: if the third part fails, written is 2 and the first two
        // names are removed.
        for (; written < parts.size(); ++written) {
            co_await backend->write(names[written], parts[written]);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await removeLeftovers(backend, names.first(written));
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> writeValue(std::shared_ptr<SecretBackend> backend, QString space, QString key,
                         QString value) {
    const QString name = entryNameOf(space, key);
    // Must be read before the main entry is overwritten, as that entry is the only record of the
    // old parts' names.
    const std::optional<Manifest> previous = co_await currentManifest(backend, name);
    const QStringList parts = splitIntoParts(value);
    if (parts.size() == 1) {
        co_await backend->write(name, valueTag + value);
    } else {
        if (parts.size() > mostParts) {
            throw StoreError::of("write", name, QStringLiteral("the value is too large"));
        }
        // A new generation keeps the names apart: with generation 4 in place, the new parts go to
        // "#5.0", "#5.1" and so on, and no part still in use is overwritten.
        const Manifest manifest{previous ? previous->generation + 1 : 1,
                                static_cast<int>(parts.size()), digestOf(value)};
        co_await writeParts(backend, partNames(name, manifest), parts);
        // This single write is the switch: until it is done, readers still follow the old entry.
        co_await backend->write(name, manifestText(manifest));
    }
    // Applies to both branches, since a value that has shrunk to one entry also leaves its former
    // parts behind.
    if (previous) {
        co_await removeLeftovers(backend, partNames(name, *previous));
    }
}

QCoro::Task<> removeValue(std::shared_ptr<SecretBackend> backend, QString space, QString key) {
    const QString name = entryNameOf(space, key);
    const std::optional<Manifest> current = co_await currentManifest(backend, name);
    // The parts first: should removing one fail, the entry still leads the next remove to it.
    if (current) {
        for (const QString& partName : partNames(name, *current)) {
            co_await backend->remove(partName);
        }
    }
    co_await backend->remove(name);
}

} // namespace

ChunkedSecureStore::ChunkedSecureStore(std::shared_ptr<SecretBackend> backend, QString space)
    : backend_(std::move(backend))
    , space_(std::move(space)) {
}

// Like write() and remove(), this is no coroutine itself: it copies the members into the coroutine
// it starts, which then never touches this object. A bad key is therefore reported when the task
// is awaited.
QCoro::Task<std::optional<QString>> ChunkedSecureStore::read(QString key) {
    return readValue(backend_, space_, std::move(key));
}

QCoro::Task<> ChunkedSecureStore::write(QString key, QString value) {
    return writeValue(backend_, space_, std::move(key), std::move(value));
}

QCoro::Task<> ChunkedSecureStore::remove(QString key) {
    return removeValue(backend_, space_, std::move(key));
}

} // namespace cascalux::store
