/*
 * Runs a file load on a std::thread and passes its outcome to a callback on the thread the object
 * lives in. Run fills text_ or error_, sets finished_ and queues Deliver; Wait calls the same
 * Deliver from a nested event loop, and delivered_ lets just one of them hand over. text_ and
 * error_ are plain members, so Deliver touches them only after it has seen finished_ and joined
 * the thread. A stop reaches the loader through the return value of its progress callback.
 */
#include "rawview/window/RawFileReader.h"

#include "loading/DataFileLoading.h"
#include "records/framing/RecordFileLoading.h"
#include "ui/ProgressWindow.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>

namespace lintavo {

namespace {

// Enough for the first screen of any window (a few thousand characters) with room to spare,
// read in well under a millisecond.
constexpr std::size_t DefaultFirstScreenBytes = std::size_t{1} << 20;
// How often a wait looks at the read and moves its progress bar.
constexpr std::chrono::milliseconds WaitTick{20};
// How often a held read looks at its hold again.
constexpr std::chrono::milliseconds HoldTick{2};

std::atomic<std::size_t>& FirstBytes() {
    static std::atomic<std::size_t> bytes{DefaultFirstScreenBytes};
    return bytes;
}

std::mutex& HoldMutex() {
    static std::mutex mutex;
    return mutex;
}

RawFileReader::ReadHold& InstalledHold() {
    static RawFileReader::ReadHold hold;
    return hold;
}

} // namespace

std::size_t RawFileReader::FirstScreenBytes() {
    return FirstBytes().load();
}

void RawFileReader::SetFirstScreenBytes(std::size_t bytes) {
    FirstBytes().store(bytes);
}

// Held calls the hold under this same mutex, so once this returns the previous hold is no longer
// running. For that reason a hold must not call SetReadHold itself: the mutex is not recursive.
RawFileReader::ReadHold RawFileReader::SetReadHold(ReadHold hold) {
    const std::lock_guard lock(HoldMutex());
    ReadHold previous = std::move(InstalledHold());
    InstalledHold() = std::move(hold);
    return previous;
}

RawFileReader::RawFileReader(const QString& path, EndHandler onEnd, QObject* parent,
                             RawViewFormat format)
    : QObject(parent), path_(path), onEnd_(std::move(onEnd)), format_(format) {}

RawFileReader::~RawFileReader() {
    Stop();
}

void RawFileReader::Start() {
    started_ = true;
    thread_ = std::thread([this] { Run(); });
}

// True means the read was stopped, false that it may go on; the progress callback returns the
// opposite to the loader.
bool RawFileReader::Held() {
    for (;;) {
        if (stop_.load())
            return true;
        {
            const std::lock_guard lock(HoldMutex());
            if (!InstalledHold() || !InstalledHold()())
                return false;
        }
        // HoldMutex is free again here, so the hold can be replaced between two looks. The timeout
        // is needed because a hold that changes its answer notifies nobody; a stop does, and ends
        // the wait early.
        std::unique_lock lock(mutex_);
        stopped_.wait_for(lock, HoldTick, [this] { return stop_.load(); });
    }
}

void RawFileReader::Run() {
    try {
        const LoadProgress progress = [this](std::uint64_t done, std::uint64_t total) {
            // Stored before the hold is asked, so Wait shows the latest step even while the read
            // is held.
            done_.store(done);
            total_.store(total);
            return !Held();
        };
        if (!Held()) {
            if (format_.Plain()) {
                if (std::shared_ptr<const LoadedText> text = LoadTextFile(path_, progress))
                    text_.emplace(std::move(text));
            } else if (std::shared_ptr<const LoadedText> text = LoadRecordFile(
                           path_, format_.ReadAs(), format_.Ebcdic(), progress)) {
                text_.emplace(std::move(text), format_.Rows());
            }
        }
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for the
        // handler.
        error_ = std::current_exception();
    }
    // Set after text_ and error_ are final, as this store is what lets the other thread look at
    // them.
    finished_.store(true);
    if (stop_.load())
        return;
    // Handed over by the event loop; an event for a reader that is gone is dropped with it.
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void RawFileReader::Deliver() {
    if (delivered_ || !finished_.load() || stop_.load())
        return;
    if (thread_.joinable())
        thread_.join();
    // Set before the handler runs, so Reading is already false inside it and the queued Deliver,
    // arriving after Wait's, returns at once.
    delivered_ = true;
    if (!text_ && !error_)
        return; // stopped
    std::optional<PieceTable> text = std::move(text_);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    text_.reset();
    std::exception_ptr error = std::move(error_);
    if (onEnd_)
        onEnd_(std::move(text), std::move(error));
}

bool RawFileReader::Wait(QWidget* parent) {
    if (!Reading())
        return true;
    if (stop_.load())
        return false;
    const std::unique_ptr<QProgressDialog> progress = MakeLoadProgress(parent, path_);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(WaitTick);
    bool cancelled = false;
    auto look = [&] {
        if (finished_.load() || stop_.load() || delivered_)
            return loop.quit();
        const std::uint64_t total = total_.load();
        // total_ stays 0 until the loader's first report, hence the guard against dividing by it.
        ShowProgress(*progress, total == 0 ? 0.0 : double(done_.load()) / double(total));
        WatchLoadProgress(*progress);
        if (progress->wasCanceled()) {
            cancelled = true;
            loop.quit();
        }
    };
    connect(&tick, &QTimer::timeout, &loop, look);
    tick.start();
    // Looks once as soon as the loop runs, so a read that has already finished does not wait for
    // the first tick.
    QTimer::singleShot(0, &loop, look);
    loop.exec();
    progress->reset();
    if (cancelled || stop_.load())
        return false;
    // Does nothing if the queued call was already handled inside the loop; delivered_ is true
    // either way.
    Deliver();
    return delivered_;
}

void RawFileReader::Stop() {
    {
        // Setting the flag under mutex_ keeps the notification from falling between Held's test of
        // stop_ and its sleep.
        const std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    stopped_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

} // namespace lintavo
