#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace cascalux::game {

// The pages of a block explorer: a transaction at <base>/tx/<hash>, an address at
// <base>/address/<address>. A URL is made only from a value in its exact form and from a base
// that is an https URL without query or fragment; anything else has no page (an empty base, as
// in the devnet build, hides every link).
class ExplorerUrls {
public:
    explicit ExplorerUrls(const QString& base);

    // The build's explorer.
    static ExplorerUrls ofBuild();

    // "0x" + 64 hexadecimal digits.
    std::optional<QUrl> transaction(const QString& hash) const;
    // "0x" + 40 hexadecimal digits.
    std::optional<QUrl> address(const QString& address) const;

private:
    std::optional<QUrl> page(const QString& kind, const QString& value) const;

    std::optional<QUrl> base_;
};

} // namespace cascalux::game
