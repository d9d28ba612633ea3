// Painting screens of a fixed-length EBCDIC file with packed, zoned and binary elements
// (offscreen), beside the same screens with every element shown as plain text: what decoding
// only the cells on screen costs. The file and its layout come from make_mainframe_data.py.
// Usage: bench_mainframe_screen DATA_FILE LAYOUT_FILE
#include "platform/CodePage.h"
#include "GridPainting.h"
#include "grid/RecordGrid.h"
#include "records/framing/RecordFileLoading.h"
#include "records/model/RecordModel.h"
#include "store/IniFile.h"
#include "store/Layout.h"

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

// Paint times in milliseconds at four scroll positions, filled in by PaintScreens in the order
// they are declared.
struct Screens {
    double first, pageDown, middle, sideways;
};

// Each screen painted five times; the median.
double Median(RecordGrid& grid) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(PaintMs(grid));
    // With five sorted times, index 2 is the middle one: 9, 3, 4, 3, 5 becomes 3, 3, 4, 5, 9 and
    // gives 4, so one slow first paint does not count.
    std::sort(times.begin(), times.end());
    return times[2];
}

// Puts the records into the grid under the given layout, then measures four positions in turn.
// Each scroll starts from where the previous one ended, so the order of the steps decides what is
// painted.
Screens PaintScreens(RecordGrid& grid, const Layout& layout,
                     const std::shared_ptr<const LoadedText>& text) {
    grid.Records()->SetRecords(text, layout, layout.numCols, true);
    // The previous call left the grid in the middle rows at the right edge, so both directions are
    // reset before the first screen.
    grid.horizontalScrollBar()->setValue(0);
    grid.ScrollToCell({0, 0});
    Screens s{};
    s.first = Median(grid);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() +
                                       grid.verticalScrollBar()->pageStep());
    s.pageDown = Median(grid);
    // Rows count from 0: 1,001 rows give row 500.
    grid.ScrollToCell({(grid.RowCount() - 1) / 2, 0});
    s.middle = Median(grid);
    // Only the horizontal position changes, so this screen shows the last columns of the middle
    // rows.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    s.sideways = Median(grid);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_mainframe_screen DATA_FILE LAYOUT_FILE\n");
        return 2;
    }
    IniFile layoutFile(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(),
                       QFileInfo(QString::fromLocal8Bit(argv[2])).fileName());
    const Layout layout = ReadLayout(layoutFile);
    // The comparison layout keeps every element's position and width. Only the types, reset to the
    // default one for each element, and the code page differ, so the two runs differ in decoding
    // and not in what is cut.
    Layout plain = layout;
    plain.types.assign(plain.types.size(), ElementType{});
    plain.codePage = DefaultCodePage;
    // Loaded once, with the real layout's record format and code page, and shared by both runs.
    const auto text = LoadRecordFile(QString::fromLocal8Bit(argv[1]), layout.records,
                                     IsEbcdic(layout.codePage));
    RecordGrid grid;
    grid.resize(776, 510);
    grid.Records()->SetColumnCount(layout.GridColumns());
    // Captions and widths are set once, from the real layout, and not again between the two runs.
    for (int c = 0; c < layout.GridColumns(); ++c) {
        grid.Records()->SetCaption(c, layout.captions[c]);
        grid.SetColumnWidth(c, layout.widths[static_cast<std::size_t>(c)]);
    }
    grid.show();
    std::printf("%zu records; screens in ms (median of 5), decoded against plain text\n",
                text->LineCount());
    for (int round = 1; round <= 3; ++round) {
        // Both layouts are painted in every round, so slow drift of the machine affects both.
        // Figures in parentheses are plain text: 3 ms decoded against 2 ms plain prints as 3.00
        // (2.00) 1.50x.
        const Screens p = PaintScreens(grid, plain, text);
        const Screens d = PaintScreens(grid, layout, text);
        std::printf("round %d: first %.2f (%.2f) %.2fx, page down %.2f (%.2f), middle %.2f (%.2f), "
                    "sideways %.2f (%.2f)\n",
                    round, d.first, p.first, d.first / p.first, d.pageDown, p.pageDown, d.middle,
                    p.middle, d.sideways, p.sideways);
    }
    return 0;
}
