// One kind's first screen against all records' first screen, over the 10,000,000-record file of
// three kinds (see KindsBenchFile), in the same round: from the records in the model to the grid
// painted (offscreen), as the user meets it after a load whose kinds are listed. All records:
// the records set in the model, the Kind column added and the grid painted. One kind (Ctrl+2,
// PERSON, 30 % of the records): the kind's rows and columns shown and the grid painted. The
// load and the listing of the kinds (bench_kinds) come before both and are not counted.
// Usage: bench_kind_screen [ROUNDS]
#include "BenchData.h"
#include "GridPainting.h"
#include "grid/RecordGrid.h"
#include "records/framing/LoadedText.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/model/RecordModel.h"
#include "store/IniFile.h"
#include "store/Layout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Shows what the model holds with the layout's widths (the Kind column 80 pixels), as the
// window does.
void ApplyWidths(RecordGrid& grid, const Layout& shown) {
    const RecordModel* model = grid.Records();
    for (int c = 0; c < model->columnCount(); ++c)
        grid.SetColumnWidth(c, c < static_cast<int>(shown.widths.size())
                                   ? shown.widths[static_cast<std::size_t>(c)]
                                   : 80);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString data = KindsBenchFile();
    if (data.isEmpty()) {
        std::fprintf(stderr, "cannot make the file of three kinds\n");
        return 1;
    }
    QTemporaryDir work;
    const QString layoutPath = work.filePath(QStringLiteral("K.ini"));
    {
        QFile file(layoutPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(KindsBenchLayout) < 0)
            return 1;
    }
    IniFile layoutFile(layoutPath, layoutPath);
    const Layout layout = ReadLayout(layoutFile);
    const std::shared_ptr<const LoadedText> text = LoadTextFile(data);
    const auto kinds = std::make_shared<const KindIndex>(IndexRecordKinds(*text, layout));
    constexpr int Person = 1;

    RecordGrid grid;
    grid.resize(776, 510);
    grid.show();
    std::vector<double> alls, ones, ratios;
    for (int round = 1; round <= rounds; ++round) {
        RecordModel* model = grid.Records();
        model->SetDataRowCount(RecordModel::DesignDataRows); // the type chosen: an empty grid
        model->ClearCells();
        model->SetColumnCount(layout.GridColumns());
        for (int c = 0; c < model->columnCount(); ++c)
            model->SetCaption(c, layout.captions[c]);
        PaintMs(grid);

        QElapsedTimer timer;
        timer.start();
        model->SetRecords(text, layout, layout.numCols, true);
        model->ShowKinds(kinds, -1);
        ApplyWidths(grid, layout);
        PaintMs(grid);
        const double all = double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        model->ShowKinds(kinds, Person);
        ApplyWidths(grid, KindLayout(layout, Person));
        PaintMs(grid);
        const double one = double(timer.nsecsElapsed()) / 1e6;
        alls.push_back(all);
        ones.push_back(one);
        ratios.push_back(one / all);
        std::printf("round %d: one kind's first screen %.2f ms (%d rows of %zu), all records' "
                    "first screen %.2f ms: %.2f x\n",
                    round, one, model->rowCount(), text->LineCount(), all, one / all);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("one kind median %.2f ms, all records median %.2f ms, ratio %.2f x (%.2f-%.2f)\n",
                Median(ones), Median(alls), Median(ones) / Median(alls), *low, *high);
    return 0;
}
