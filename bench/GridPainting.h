// Painting a grid once offscreen, as the backing store paints it, for the benchmarks.
#pragma once

#include "grid/RecordGrid.h"

#include <QElapsedTimer>
#include <QImage>

namespace lintavo::bench {

// Milliseconds to paint the whole grid into a premultiplied image.
inline double PaintMs(RecordGrid& grid) {
    QElapsedTimer timer;
    timer.start();
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&image);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace lintavo::bench
