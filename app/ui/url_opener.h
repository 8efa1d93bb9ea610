#pragma once

#include <QUrl>
#include <functional>

namespace cascalux::ui {

using UrlOpener = std::function<void(const QUrl&)>;

// Opens the URL with the desktop's URL opener (the default browser for a web page), or with
// the opener put in its place.
void openUrl(const QUrl& url);

// Puts an opener in the place of the desktop's (tests see what would have been opened) until
// the returned object goes, which puts the previous one back.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener previous_;
};

} // namespace cascalux::ui
