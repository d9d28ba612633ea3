#include "ui/Fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace lintavo {

QFont TahomaPixels(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setKerning(false);
    return font;
}

QFont TahomaPoints(int points) {
    return TahomaPixels((points * 96 + 36) / 72);
}

QStringList TahomaFontFiles() {
    return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
            QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
}

void SetUpFonts() {
    const QString tahoma = QStringLiteral("Tahoma");
    if (!QFontDatabase::families().contains(tahoma)) {
        for (const QString& file : TahomaFontFiles())
            QFontDatabase::addApplicationFont(file); // a missing file leaves the fallback
    }
    // Where no Tahoma can be had, a condensed face keeps the captions within their labels.
    QFont::insertSubstitutions(
        tahoma, {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
}

} // namespace lintavo
