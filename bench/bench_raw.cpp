// The raw view on big files: from the window asked to show to its first screen painted, to the
// end of the text (Ctrl+End, the scroll bar dragged to the bottom), a keystroke at the end, and
// the peak memory. Runs offscreen; with --show FILE [--end] [--columns] it shows the view on
// the desktop for a while instead (for screenshots).
#include "BenchData.h"
#include "Fonts.h"
#include "LoadedText.h"
#include "TfRawViewOfForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace lintavo;
using namespace lintavo::bench;

namespace {

// The peak and current resident memory of the process, in MB.
double StatusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void Paint(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

// A file of one line of `size` bytes without blanks or line breaks.
QString OneLineFile(std::size_t size) {
    const QString path = QStringLiteral("/tmp/lintavo-bench-oneline-100M.txt");
    if (QFileInfo(path).size() == static_cast<qint64>(size))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path;
    std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>('a' + i % 26);
    for (std::size_t written = 0; written < size; written += block.size())
        file.write(block.data(), static_cast<qint64>(std::min(block.size(), size - written)));
    return path;
}

void Measure(const QString& path, const char* label, bool keystroke) {
    const double sizeMb = double(QFileInfo(path).size()) / 1048576.0;
    QElapsedTimer timer;
    timer.start();
    TfRawViewOfForm raw;
    raw.RawFileName = path;
    raw.show(); // reads the file while being shown
    Paint(raw);
    const double firstMs = Ms(timer);
    timer.restart();
    Key(raw.mmo, Qt::Key_End, Qt::ControlModifier);
    Paint(raw);
    const double endMs = Ms(timer);
    const bool atEnd = raw.mmo->VisibleRows().back().end == raw.mmo->ByteCount();
    raw.mmo->verticalScrollBar()->setValue(0);
    Paint(raw);
    timer.restart();
    QScrollBar* bar = raw.mmo->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    Paint(raw);
    const double dragMs = Ms(timer);
    timer.restart();
    bar->setValue(bar->maximum() / 2);
    Paint(raw);
    const double middleMs = Ms(timer);
    std::printf("%s (%.0f MB, %d lines): first screen %.0f ms, Ctrl+End %.1f ms (%s), "
                "bar dragged to the bottom %.1f ms, to the middle %.1f ms\n",
                label, sizeMb, raw.mmo->LineCount(), firstMs, endMs,
                atEnd ? "end shown" : "END NOT SHOWN", dragMs, middleMs);
    if (keystroke) {
        Key(raw.mmo, Qt::Key_End, Qt::ControlModifier);
        const std::size_t before = raw.mmo->ByteCount();
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            timer.restart();
            Key(raw.mmo, Qt::Key_X, {}, QStringLiteral("x"));
            Paint(raw);
            times.push_back(Ms(timer));
        }
        timer.restart();
        Key(raw.mmo, Qt::Key_Return, {}, QStringLiteral("\r"));
        Paint(raw);
        const double enterMs = Ms(timer);
        timer.restart();
        Key(raw.mmo, Qt::Key_Z, Qt::ControlModifier);
        Paint(raw);
        const double undoMs = Ms(timer);
        std::printf("%s: keystroke at the end %.2f / %.2f / %.2f / %.2f / %.2f ms, Enter %.2f ms, "
                    "undo %.2f ms, %zu bytes typed, pieces %zu\n",
                    label, times[0], times[1], times[2], times[3], times[4], enterMs, undoMs,
                    raw.mmo->ByteCount() - before, raw.mmo->Document().PieceCount());
    }
    std::printf("%s: peak resident memory %.0f MB (limit 1.3 x %.0f + 100 = %.0f MB), now %.0f "
                "MB\n",
                label, StatusMb("VmHWM:"), sizeMb, 1.3 * sizeMb + 100, StatusMb("VmRSS:"));
    // What of the first screen is the reading itself, read again now the view is gone.
    raw.mmo->SetText(QString());
    timer.restart();
    std::shared_ptr<const LoadedText> text = LoadTextFile(path);
    const double readMs = Ms(timer);
    timer.restart();
    raw.mmo->SetLoadedText(std::move(text));
    Paint(raw);
    std::printf("%s: again, reading alone %.0f ms, then the view's first screen %.1f ms\n", label,
                readMs, Ms(timer));
    std::fflush(stdout);
}

int Show(QApplication& application, const QString& path, bool end, bool columns) {
    TfRawViewOfForm raw;
    raw.setWindowTitle(QStringLiteral("Raw view of %1").arg(path));
    raw.RawFileName = path;
    raw.mmo->SetFieldBoundaries({1, 11, 19, 31, 37, 51, 61, 70});
    raw.show();
    if (columns)
        raw.mmo->SetColumnsMode(true);
    if (end)
        Key(raw.mmo, Qt::Key_End, Qt::ControlModifier);
    QTimer::singleShot(30000, &raw, &QWidget::close);
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const int show = arguments.indexOf(QStringLiteral("--show"));
    if (show < 0)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUpFonts();
    if (show >= 0 && show + 1 < arguments.size())
        return Show(application, arguments[show + 1], arguments.contains("--end"),
                    arguments.contains("--columns"));
    GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    const bool onlyOneLine = arguments.contains("--one-line");
    if (!onlyOneLine)
        Measure(BenchFilePath(), "fixed-width file", true);
    if (onlyOneLine || arguments.contains("--both"))
        Measure(OneLineFile(100'000'000), "one line without blanks", false);
    return 0;
}
