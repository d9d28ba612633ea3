/*
 * Passes a web address to the replaceable opener kept in a function-local static, or to
 * QDesktopServices while that opener is empty.
 */
#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace lintavo {

namespace {
UrlOpener& InstalledOpener() {
    static UrlOpener opener;
    return opener;
}
} // namespace

void OpenUrl(const QUrl& url) {
    if (InstalledOpener()) {
        InstalledOpener()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(InstalledOpener());
    InstalledOpener() = std::move(opener);
    return previous;
}

} // namespace lintavo
