// The raw view on big files: from the window asked to show to its first screen painted (against
// reading the file and finding its line feeds), to the whole text read, to closing the window
// during the read, to the
// end of the text (Ctrl+End, the scroll bar dragged to the bottom), a keystroke at the end, and
// the peak memory; keystrokes inside a line of 100 MB, Page Down after a paste of 20 MB, and
// Ctrl+A, Ctrl+C of a file of a million lines (--copy-all: of the benchmark file), with the
// longest time the window's events waited. Runs offscreen; --edits runs only the edits and the
// copy; with --show FILE [--end] [--columns] it shows the view on the desktop for a while instead
// (for screenshots).
#include "BenchData.h"
#include "rawview/window/TfRawViewOfForm.h"
#include "records/framing/HugeBuffer.h"
#include "records/framing/LoadedText.h"
#include "ui/Fonts.h"
#include "ui/MessageDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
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

// The baseline of the first screen, as bench_load's: read the whole file into one fresh buffer
// with huge pages asked for, and record every LF found with memchr into an array also backed by
// huge pages; the count of line feeds through `lineFeeds`.
double ReadAndFindLineFeedsMs(const QString& path, std::size_t& lineFeeds) {
    QElapsedTimer timer;
    timer.start();
    lineFeeds = ReadAndIndexLineFeeds(path);
    return Ms(timer);
}

void Measure(const QString& path, const char* label, bool keystroke) {
    const double sizeMb = double(QFileInfo(path).size()) / 1048576.0;
    // The best of three: the machine's other work makes single runs vary widely.
    std::size_t lineFeeds = 0;
    double baselineMs = ReadAndFindLineFeedsMs(path, lineFeeds);
    for (int i = 0; i < 2; ++i)
        baselineMs = std::min(baselineMs, ReadAndFindLineFeedsMs(path, lineFeeds));
    QElapsedTimer timer;
    timer.start();
    TfRawViewOfForm raw;
    raw.RawFileName = path;
    bool painted = false;
    QObject::connect(raw.mmo, &RawTextView::FirstScreenPainted, [&] { painted = true; });
    raw.show(); // shows the first bytes, reads the rest in the background
    Paint(raw);
    const double firstMs = Ms(timer);
    if (raw.Reading()) {
        QEventLoop loop;
        QObject::connect(&raw, &TfRawViewOfForm::ReadEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double wholeMs = Ms(timer);
    std::printf("%s: first screen painted %.1f ms (%s), %.2fx the baseline of reading the file "
                "and finding its %zu line feeds with memchr %.0f ms (target at most 2x); the "
                "whole text read %.0f ms\n",
                label, firstMs, painted ? "painted" : "NOT PAINTED", firstMs / baselineMs,
                lineFeeds, baselineMs, wholeMs);
    std::fflush(stdout);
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
    const double againMs = Ms(timer);
    std::size_t feeds = 0;
    const double warmBaselineMs = ReadAndFindLineFeedsMs(path, feeds);
    std::printf("%s: again, reading alone %.0f ms, then the view's first screen %.1f ms; read + "
                "memchr now %.0f ms\n",
                label, readMs, againMs, warmBaselineMs);
    std::fflush(stdout);
}

// Closing the window while the rest of the file is still being read: how long the close waits
// for the read to stop.
void MeasureCloseDuringRead(const QString& path, const char* label) {
    QElapsedTimer timer;
    bool reading = false;
    {
        TfRawViewOfForm raw;
        raw.RawFileName = path;
        raw.show();
        Paint(raw);
        reading = raw.Reading();
        timer.start();
        raw.close();
    }
    std::printf("%s: closed during the read (%s) in %.1f ms\n", label,
                reading ? "was reading" : "READ HAD ENDED", Ms(timer));
    std::fflush(stdout);
}

// Keystrokes in the middle of a line of 100 MB, after the first one split it (target: 50 ms
// each, painting included).
void MeasureTypingInALongLine() {
    TfRawViewOfForm raw;
    raw.RawFileName = OneLineFile(100'000'000);
    raw.show();
    Paint(raw);
    raw.mmo->SetCaret(raw.mmo->ByteCount() / 2);
    Paint(raw);
    QElapsedTimer timer;
    timer.start();
    Key(raw.mmo, Qt::Key_X, {}, QStringLiteral("x"));
    Paint(raw);
    const double firstMs = Ms(timer);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        Key(raw.mmo, Qt::Key_Y, {}, QStringLiteral("y"));
        Paint(raw);
        times.push_back(Ms(timer));
    }
    timer.restart();
    Key(raw.mmo, Qt::Key_Backspace, {});
    Paint(raw);
    const double backMs = Ms(timer);
    std::printf("keystroke inside a line of 100 MB (target 50 ms): first %.1f ms, then %.1f / %.1f "
                "/ %.1f / %.1f / %.1f ms, Backspace %.1f ms\n",
                firstMs, times[0], times[1], times[2], times[3], times[4], backMs);
    std::fflush(stdout);
}

// Page Down after 250,000 lines (20 MB) were pasted into the middle of a text.
void MeasurePagingAfterAPaste() {
    RawTextView view;
    view.resize(632, 646);
    view.show();
    RawTextView* mmo = &view;
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("line %1 of the text as read\r\n").arg(i);
    mmo->SetText(text);
    QString pasted;
    pasted.reserve(20'500'000);
    const QString filler(70, QLatin1Char('p'));
    for (int i = 0; i < 250'000; ++i)
        pasted += QStringLiteral("%1 %2\r\n").arg(i, 8).arg(filler);
    QApplication::clipboard()->setText(pasted);
    mmo->GoToLine(500);
    QElapsedTimer timer;
    timer.start();
    Key(mmo, Qt::Key_V, Qt::ControlModifier);
    Paint(view);
    const double pasteMs = Ms(timer);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        Key(mmo, Qt::Key_PageDown, {});
        Paint(view);
        times.push_back(Ms(timer));
    }
    timer.restart();
    mmo->GoToLine(200'000);
    Paint(view);
    const double goToMs = Ms(timer);
    std::printf("paste of %.0f MB (%d lines) %.0f ms; then Page Down %.2f / %.2f / %.2f / %.2f / "
                "%.2f ms, Go to Line 200,000 %.2f ms\n",
                double(pasted.size()) / 1e6, 250'000, pasteMs, times[0], times[1], times[2],
                times[3], times[4], goToMs);
    std::fflush(stdout);
}

// Ctrl+A, Ctrl+C, the question answered Yes: how long the copy took and the longest time a
// timer of the window waited meanwhile (target: about 0.1 s at most).
void MeasureCopyAll(const QString& path, const char* label) {
    TfRawViewOfForm raw;
    raw.RawFileName = path;
    raw.show();
    Paint(raw);
    const MessageHandler previous =
        SetMessageHandler([](const MessageRequest&) { return MessageAnswer::Yes; });
    QElapsedTimer sinceTick;
    double longestWait = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, Ms(sinceTick));
        sinceTick.restart();
    });
    Key(raw.mmo, Qt::Key_A, Qt::ControlModifier);
    QElapsedTimer timer;
    timer.start();
    ticks.start();
    sinceTick.start();
    Key(raw.mmo, Qt::Key_C, Qt::ControlModifier);
    longestWait = std::max(longestWait, Ms(sinceTick));
    const double copyMs = Ms(timer);
    ticks.stop();
    SetMessageHandler(previous);
    std::printf("%s: Ctrl+A, Ctrl+C of %d lines %.0f ms (%lld characters on the clipboard); "
                "longest wait of the window's events %.0f ms (target about 100 ms)\n",
                label, raw.mmo->LineCount(), copyMs,
                static_cast<long long>(QApplication::clipboard()->text().size()), longestWait);
    QApplication::clipboard()->clear();
    std::fflush(stdout);
}

void MeasureEdits(bool copyAll) {
    MeasureTypingInALongLine();
    MeasurePagingAfterAPaste();
    const QString million = QStringLiteral("/tmp/lintavo-bench-1M.txt");
    GenerateFixedWidthFile(million, 1'000'000);
    MeasureCopyAll(million, "a million lines");
    if (copyAll)
        MeasureCopyAll(BenchFilePath(), "benchmark file");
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
    const bool copyAll = arguments.contains("--copy-all");
    if (copyAll)
        GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    if (arguments.contains("--edits")) {
        MeasureEdits(copyAll);
        return 0;
    }
    GenerateFixedWidthFile(BenchFilePath(), BenchFileLines());
    const bool onlyOneLine = arguments.contains("--one-line");
    if (!onlyOneLine) {
        Measure(BenchFilePath(), "fixed-width file", true);
        MeasureCloseDuringRead(BenchFilePath(), "fixed-width file");
    }
    if (onlyOneLine || arguments.contains("--both"))
        Measure(OneLineFile(100'000'000), "one line without blanks", false);
    if (!onlyOneLine)
        MeasureEdits(copyAll);
    return 0;
}
