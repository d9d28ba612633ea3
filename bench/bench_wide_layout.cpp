// A layout of 1,000 elements as the user meets it: the file type chosen (the layout read and the
// grid's 1,000 columns set up), a file loaded and its first screen painted, then a page to the
// right, the last columns and a page down; the components: reading the layout, and cutting and
// decoding the cells of one screen. Then Layout Details opened on the 1,000 elements.
#include "GridPainting.h"
#include "grid/details/LayoutDetailsWindow.h"
#include "grid/RecordGrid.h"
#include "records/framing/LoadedText.h"
#include "records/model/RecordModel.h"
#include "store/IniFile.h"
#include "store/Layout.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

constexpr int Elements = 1000;
constexpr int Width = 8;       // bytes of each element
constexpr int Records = 20000; // 160 MB would be no fairer: a screen reads ~25 rows

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void WriteLayoutFile(const QString& path) {
    QByteArray text = "[General]\r\nNumCols=" + QByteArray::number(Elements) + "\r\n";
    QByteArray names = "[ColNames]\r\n", widths = "[ColWidths]\r\n",
               starts = "[ColStartingPoints]\r\n", counts = "[ColNumChars]\r\n";
    for (int k = 1; k <= Elements; ++k) {
        const QByteArray n = QByteArray::number(k);
        names += "ElCaption" + n + "=Field " + n + "\r\n";
        widths += "ElWidth" + n + "=70\r\n";
        starts += "ElStart" + n + "=" + QByteArray::number((k - 1) * Width + 1) + "\r\n";
        counts += "ElNumChars" + n + "=" + QByteArray::number(Width) + "\r\n";
    }
    // Every tenth element a zoned number, decoded on screen.
    QByteArray types = "[ElementTypes]\r\n";
    for (int k = 10; k <= Elements; k += 10)
        types += "Element" + QByteArray::number(k) +
                 "=zoned start=" + QByteArray::number((k - 1) * Width + 1) +
                 " length=" + QByteArray::number(Width) + " digits=" + QByteArray::number(Width) +
                 " scale=2 sign=unsigned\r\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text + names + widths + starts + counts + types);
}

void WriteDataFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray line;
    for (int r = 0; r < Records; ++r) {
        line.clear();
        for (int k = 1; k <= Elements; ++k)
            line += QByteArray::number((r * 7919 + k) % 100000000).rightJustified(Width, '0');
        line += "\r\n";
        file.write(line);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QString layoutPath = folder.filePath(QStringLiteral("Wide.ini"));
    const QString dataPath = folder.filePath(QStringLiteral("wide.txt"));
    WriteLayoutFile(layoutPath);
    WriteDataFile(dataPath);
    std::printf("%d elements of %d bytes, %d records (%.0f MB)\n", Elements, Width, Records,
                double(Records) * (Elements * Width + 2) / 1e6);

    for (int run = 1; run <= 3; ++run) {
        RecordGrid grid;
        grid.resize(776, 510); // the main window's grid
        grid.show();
        // The file type chosen: the layout read, the columns set up and painted empty.
        QElapsedTimer timer;
        timer.start();
        IniFile layoutFile(layoutPath, QStringLiteral("Wide.ini"));
        const Layout layout = ReadLayout(layoutFile);
        const double readMs = Ms(timer);
        RecordModel* records = grid.Records();
        records->SetColumnCount(layout.GridColumns());
        for (int c = 0; c < records->columnCount(); ++c) {
            records->SetCaption(c, layout.captions[c]);
            grid.SetColumnWidth(c, layout.widths[static_cast<std::size_t>(c)]);
        }
        PaintMs(grid);
        const double chosenMs = Ms(timer);
        // A file opened.
        timer.restart();
        IniFile again(layoutPath, QStringLiteral("Wide.ini"));
        const Layout loadLayout = ReadLayout(again);
        std::shared_ptr<const LoadedText> text = LoadTextFile(dataPath);
        records->SetRecords(text, loadLayout, loadLayout.numCols, true);
        const double loadMs = Ms(timer);
        const double firstMs = PaintMs(grid);
        QScrollBar* across = grid.horizontalScrollBar();
        across->setValue(across->value() + across->pageStep());
        const double rightMs = PaintMs(grid);
        across->setValue(across->value() + across->pageStep());
        const double rightAgainMs = PaintMs(grid);
        across->setValue(across->maximum());
        const double lastColumnsMs = PaintMs(grid);
        QScrollBar* down = grid.verticalScrollBar();
        down->setValue(down->value() + down->pageStep());
        const double downMs = PaintMs(grid);
        // The component: the cells of one screen (25 rows x 11 columns) cut and decoded.
        timer.restart();
        CellLook look;
        int shown = 0;
        for (int row = 5000; row < 5025; ++row)
            for (int column = 500; column < 511; ++column)
                shown += records->DisplayText(row, column, &look).size();
        const double cellsMs = Ms(timer);
        std::printf("run %d: type chosen %.1f ms (layout read %.1f ms), file opened %.0f ms, "
                    "first screen %.2f ms, a page right %.2f ms, another %.2f ms, last columns "
                    "%.2f ms, a page down %.2f ms; one screen's cells %.3f ms (%d characters)\n",
                    run, chosenMs, readMs, loadMs, firstMs, rightMs, rightAgainMs, lastColumnsMs,
                    downMs, cellsMs, shown);
    }

    // Layout Details on 1,000 elements: opened and painted, then closed.
    for (int run = 1; run <= 2; ++run) {
        IniFile layoutFile(layoutPath, QStringLiteral("Wide.ini"));
        const Layout layout = ReadLayout(layoutFile);
        QElapsedTimer timer;
        timer.start();
        double shownMs = 0;
        {
            LayoutDetailsWindow details(QStringLiteral("Wide"), layout);
            details.SelectElement(600);
            details.show();
            QImage image(details.size(), QImage::Format_ARGB32_Premultiplied);
            details.render(&image);
            shownMs = Ms(timer);
        }
        std::printf("Layout Details of %d elements: shown %.0f ms, closed %.0f ms\n",
                    layout.CutColumns(), shownMs, Ms(timer) - shownMs);
    }
    return 0;
}
