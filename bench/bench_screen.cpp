// From the start of a load to the grid painted (offscreen), and later screens.
#include "BenchData.h"
#include "GridPainting.h"
#include "grid/RecordGrid.h"
#include "rawview/window/TfRawViewOfForm.h"
#include "records/model/RecordModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>
#include <sys/resource.h>

using namespace lintavo;
using namespace lintavo::bench;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The file is prepared before any timer starts, so making it is in none of the figures.
    GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    RecordGrid grid;
    grid.resize(776, 510);
    grid.Records()->SetColumnCount(8);
    grid.show();
    ElementLayout layout(StandardElements);
    for (int k = 0; k < 8; ++k)
        layout[k] = {Fields[k].start, Fields[k].width};
    // All runs use the same grid, so from the second run on, a load meets a grid already used and
    // reset by the run before.
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto text = LoadTextFile(BenchFilePath());
        const double loadMs = double(timer.nsecsElapsed()) / 1e6;
        // The timer isn't restarted: loadMs, modelMs and firstScreenMs all count from the start of
        // the load. The printed "rows in the view" is therefore modelMs - loadMs, while "first
        // screen" includes both earlier steps.
        grid.Records()->SetRecords(std::move(text), layout, 8, true);
        const double modelMs = double(timer.nsecsElapsed()) / 1e6;
        PaintMs(grid);
        const double firstScreenMs = double(timer.nsecsElapsed()) / 1e6;
        // From here each figure is what PaintMs returns, so the scrolling itself, done before the
        // call, is not in it.
        grid.ScrollToCell({grid.RowCount() - 2, 0});
        const double lastMs = PaintMs(grid);
        grid.ScrollToCell({(grid.RowCount() - 1) / 2, 0});
        const double middleMs = PaintMs(grid);
        // One page on from the middle screen, so the order of these steps matters: each starts
        // where the last one left the grid.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() +
                                           grid.verticalScrollBar()->pageStep());
        const double pageMs = PaintMs(grid);
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        const double sidewaysMs = PaintMs(grid);
        QElapsedTimer reset;
        reset.start();
        // 19 data rows are the "20 rows" of the printed line, as RowCount() counts one more. This
        // step has its own timer, which includes the painting.
        grid.Records()->SetDataRowCount(19); // a file type chosen again
        grid.Records()->ClearCells();
        PaintMs(grid);
        const double resetMs = double(reset.nsecsElapsed()) / 1e6;
        std::printf("run %d: load %.0f ms, rows in the view %.0f ms, first screen %.0f ms, "
                    "last screen %.2f ms, middle screen %.2f ms, one page down %.2f ms, "
                    "sideways %.2f ms, back to 20 rows %.0f ms\n",
                    run + 1, loadMs, modelMs - loadMs, firstScreenMs, lastMs, middleMs, pageMs,
                    sidewaysMs, resetMs);
    }
    {
        // ru_maxrss is a high-water mark that never falls. It is read here, before the raw view
        // opens, to give the grid's share; the reading at the end covers the whole process.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak resident memory of the grid's loads %.0f MB\n",
                    double(usage.ru_maxrss) / 1024.0);
    }
    {
        QElapsedTimer timer;
        timer.start();
        TfRawViewOfForm raw;
        raw.RawFileName = BenchFilePath();
        raw.show(); // fills the text while being shown
        // Rendered before events are processed again, so shownMs is the time to the first screen
        // and not to the whole text.
        QImage image(raw.size(), QImage::Format_ARGB32_Premultiplied);
        raw.render(&image);
        const double shownMs = double(timer.nsecsElapsed()) / 1e6;
        // Each line of the file ends with a line break, and the view counts the empty line after
        // the last one: 1,000 lines in the file make 1,001 here.
        const int blocks = static_cast<int>(BenchFileLines()) + 1; // the last line end
        // The rest of the text arrives while events are handled, so the loop must keep processing
        // them. It ends only when the count reaches blocks, which relies on the file having
        // BenchFileLines() lines.
        while (raw.mmo->LineCount() < blocks)
            QCoreApplication::processEvents();
        std::printf("raw view: first screen %.0f ms, whole text %.0f ms\n", shownMs,
                    double(timer.nsecsElapsed()) / 1e6);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.0f MB for a %.0f MB file of %llu lines\n",
                double(usage.ru_maxrss) / 1024.0,
                double(QFileInfo(BenchFilePath()).size()) / 1048576.0,
                static_cast<unsigned long long>(BenchFileLines()));
    return 0;
}
