/*
 * Measures texts with metrics of the grid's font; the function returned holds its own copy, so the
 * font is set up once for many texts.
 */
#include "ui/GridTextMeasure.h"

#include "ui/Fonts.h"

#include <QFontMetrics>

namespace lintavo {

std::function<int(const QString&)> GridTextAdvance() {
    const QFontMetrics metrics(TahomaPixels(GridFontPixels));
    return [metrics](const QString& text) { return metrics.horizontalAdvance(text); };
}

int GridAverageAdvance() {
    return QFontMetrics(TahomaPixels(GridFontPixels)).averageCharWidth();
}

} // namespace lintavo
