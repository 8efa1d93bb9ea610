/*
 * Builds block explorer links from two parts that are checked separately: the base once, in the
 * constructor, and the hash or address on each call. Both lookups end in page(), which gives
 * nothing when the base was rejected, so a caller has a single missing-link case to handle.
 */
#include "app/game/explorer_urls.h"

#include <QRegularExpression>
#include <cascalux/build_settings.h>

namespace cascalux::game {

namespace {

bool matchesWhole(const QString& pattern, const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

std::optional<QUrl> checkedBase(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // A query or fragment is refused because page() extends only the path, and either one would
    // end up behind the added value.
    if (text.isEmpty() || !url.isValid() || url.scheme() != QStringLiteral("https") ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

ExplorerUrls::ExplorerUrls(const QString& base)
    : base_(checkedBase(base)) {
}

ExplorerUrls ExplorerUrls::ofBuild() {
    return ExplorerUrls(build_settings::explorerUrl());
}

std::optional<QUrl> ExplorerUrls::transaction(const QString& hash) const {
    if (!matchesWhole(QStringLiteral("0x[0-9a-fA-F]{64}"), hash)) {
        return std::nullopt;
    }
    return page(QStringLiteral("tx"), hash);
}

std::optional<QUrl> ExplorerUrls::address(const QString& address) const {
    if (!matchesWhole(QStringLiteral("0x[0-9a-fA-F]{40}"), address)) {
        return std::nullopt;
    }
    return page(QStringLiteral("address"), address);
}

std::optional<QUrl> ExplorerUrls::page(const QString& kind, const QString& value) const {
    if (!base_) {
        return std::nullopt;
    }
    QUrl url = *base_;
    QString path = url.path();
    // A base path of "/scan//" is cut to "/scan" and gives "/scan/tx/<hash>"; an empty path gives
    // "/tx/<hash>".
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QLatin1Char('/') + kind + QLatin1Char('/') + value);
    return url;
}

} // namespace cascalux::game
