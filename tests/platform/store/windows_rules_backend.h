#pragma once

#include "platform/store/secret_backend.h"
#include "platform/store/store_error.h"

#include <QCoro/QCoroTimer>
#include <QMap>
#include <algorithm>
#include <chrono>

namespace cascalux::store::testing {

// A secret store in memory that keeps the Windows credential store's rules: an entry is found
// by its name alone (there are no services), and a text over 2560 bytes is refused, counted in
// UTF-8 (as QtKeychain stores it) or in UTF-16 (the Windows API's own form), whichever is
// larger. Texts are kept as UTF-8, as QtKeychain writes them. Any one operation can be made to
// fail, and every operation can be made to wait first, as the real stores answer later.
class WindowsRulesBackend : public SecretBackend {
public:
    static constexpr qsizetype largestBlob = 2560;

    QCoro::Task<std::optional<QString>> read(QString name) override {
        count("read", name);
        co_await wait();
        const auto found = blobs_.constFind(name);
        if (found == blobs_.constEnd()) {
            co_return std::nullopt;
        }
        co_return QString::fromUtf8(*found);
    }

    QCoro::Task<> write(QString name, QString text) override {
        count("write", name);
        co_await wait();
        const QByteArray blob = text.toUtf8();
        if (std::max(blob.size(), 2 * text.size()) > largestBlob) {
            throw StoreError::of("write", name, QStringLiteral("too large for a credential"));
        }
        blobs_.insert(name, blob);
    }

    QCoro::Task<> remove(QString name) override {
        count("remove", name);
        co_await wait();
        blobs_.remove(name);
    }

    // The operation this many operations from now (0: the next one) throws StoreError.
    void failOperationAfter(int operations) { failingOperation_ = operations_ + operations; }
    void delayEachOperation(std::chrono::milliseconds delay) { delay_ = delay; }
    // Operations carried out or attempted so far.
    int operations() const { return operations_; }

    // The entries' names and texts, for arranging and checking without the tasks.
    QMap<QString, QString> entries() const {
        QMap<QString, QString> texts;
        for (auto entry = blobs_.constBegin(); entry != blobs_.constEnd(); ++entry) {
            texts.insert(entry.key(), QString::fromUtf8(entry.value()));
        }
        return texts;
    }
    void put(const QString& name, const QString& text) { blobs_.insert(name, text.toUtf8()); }
    void erase(const QString& name) { blobs_.remove(name); }

private:
    QCoro::Task<> wait() const {
        if (delay_.count() > 0) {
            co_await QCoro::sleepFor(delay_);
        }
    }

    void count(const char* operation, const QString& name) {
        if (operations_++ == failingOperation_) {
            throw StoreError::of(operation, name, QStringLiteral("scripted"));
        }
    }

    QMap<QString, QByteArray> blobs_;
    int operations_ = 0;
    int failingOperation_ = -1;
    std::chrono::milliseconds delay_{0};
};

} // namespace cascalux::store::testing
