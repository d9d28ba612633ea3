// Asking the desktop to open a web address. The opener can be replaced (tests count calls).
#pragma once

#include <QUrl>
#include <functional>

namespace lintavo {

using UrlOpener = std::function<void(const QUrl&)>;

// Asks the desktop to open the address; its answer is not examined.
void OpenUrl(const QUrl& url);

// Installs an opener that acts instead of the desktop; an empty one restores it.
UrlOpener SetUrlOpener(UrlOpener opener);

} // namespace lintavo
