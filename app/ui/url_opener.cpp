/*
 * Passes URLs to one shared, replaceable function. Scoped replacements must end in the reverse
 * order of their creation, or an opener that was already replaced comes back.
 */
#include "app/ui/url_opener.h"

#include <QDesktopServices>
#include <utility>

namespace cascalux::ui {

namespace {

UrlOpener& currentOpener() {
    static UrlOpener opener = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
    return opener;
}

} // namespace

void openUrl(const QUrl& url) {
    currentOpener()(url);
}

ScopedUrlOpener::ScopedUrlOpener(UrlOpener opener)
    : previous_(std::exchange(currentOpener(), std::move(opener))) {
}

ScopedUrlOpener::~ScopedUrlOpener() {
    currentOpener() = std::move(previous_);
}

} // namespace cascalux::ui
