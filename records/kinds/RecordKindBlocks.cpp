/*
 * Splits the records at one row into two halves, each with its own classifier, block and list of
 * kinds, so that the threads share just the text, the matcher and the visitor. The caller's thread
 * steps through the first half and reports progress for both between pieces, while the helper
 * thread runs the second to its end or until told to stop. Without a helper thread the caller
 * steps through the second half after the first. What the helper raises comes out on the caller's
 * thread once its half has ended.
 */
#include "records/kinds/RecordKindBlocks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <system_error>

namespace lintavo {

namespace {

// Records read between two reports of progress (and looks at a cancel).
constexpr std::size_t Piece = 65536;

// Visits records [begin, end) of one half, block by block, until told to stop.
class Half {
public:
    Half(const LoadedText& text, const KindMatcher& matcher, const KindBlockVisit& visit, int half,
         std::size_t begin, std::size_t end)
        : text_(text), classifier_(matcher), visit_(visit), half_(half), begin_(begin), end_(end) {}

    // Visits the records of the next piece; false when the half is done.
    bool Step() {
        // The stop flag is looked at between pieces, so a stopped half still finishes the piece it
        // is in.
        if (at_ >= end_ || stop_)
            return false;
        const std::size_t to = std::min(end_, at_ + Piece);
        for (std::size_t from = at_; from < to;) {
            const std::size_t blockEnd = RecordBlockEnd(text_, from, to);
            block_.Read(text_, from, blockEnd);
            // The list is reused from block to block, so the span a visitor gets holds only during
            // its call.
            kinds_.resize(blockEnd - from);
            int* kinds = kinds_.data();
            for (std::size_t row = from; row < blockEnd; ++row)
                kinds[row - from] = classifier_.KindOf(block_.Line(row));
            visit_(half_, block_, from, std::span<const int>(kinds, blockEnd - from));
            from = blockEnd;
        }
        at_ = to;
        // Relaxed order is enough: the count feeds nothing but the progress share.
        done_.store(at_ - begin_, std::memory_order_relaxed);
        // The last piece gives false: 150000 records make steps of 65536, 65536 and 18928, and the
        // third ends the caller's loop without a report.
        return at_ < end_;
    }
    void Run() {
        while (Step()) {
        }
    }
    void Stop() { stop_ = true; }
    bool Stopped() const { return stop_; }
    std::size_t Done() const { return done_.load(std::memory_order_relaxed); }

private:
    const LoadedText& text_;
    KindClassifier classifier_;
    const KindBlockVisit& visit_;
    int half_;
    std::size_t begin_;
    std::size_t end_;
    // Takes its value from begin_, which must therefore stay declared before it.
    std::size_t at_ = begin_;
    RecordBlock block_;
    std::vector<int> kinds_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> done_{0};
};

} // namespace

bool VisitKindBlocks(const LoadedText& text, const KindMatcher& matcher, const KindBlockVisit& visit,
                     const KindProgress& progress, const KindPassOptions& options) {
    const std::size_t records = text.LineCount();
    const std::size_t middle = KindPassSplit(records, options);
    Half mine(text, matcher, visit, 0, 0, middle);
    Half helper(text, matcher, visit, 1, middle, records);
    std::future<void> helped;
    bool inline_ = middle >= records;
    if (!inline_) {
        try {
            helped = std::async(std::launch::async, [&helper] { helper.Run(); });
        } catch (const std::system_error&) {
            inline_ = true; // no thread to be had: the caller's thread does both halves
        }
    }
    // Leaving early (a read raised): the helper is stopped and waited for.
    struct StopHelper {
        Half& helper;
        std::future<void>& helped;
        // Declared after the halves and the future, this guard is destroyed before them, so the
        // helper is done before the data it reads goes away. After get() the future is no longer
        // valid and the wait is skipped.
        ~StopHelper() {
            helper.Stop();
            if (helped.valid())
                helped.wait();
        }
    } stopHelper{helper, helped};
    auto tell = [&] {
        return !progress || progress(double(mine.Done() + helper.Done()) / double(std::max<std::size_t>(records, 1)));
    };
    bool cancelled = false;
    while (mine.Step())
        if (!tell()) {
            cancelled = true;
            mine.Stop();
            helper.Stop();
            break;
        }
    if (inline_ && !cancelled) {
        while (helper.Step())
            if (!tell()) {
                cancelled = true;
                break;
            }
    }
    if (helped.valid()) {
        // After a cancel the progress is not asked again, but the loop still waits for the helper
        // to end its piece.
        while (helped.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            if (!cancelled && !tell()) {
                cancelled = true;
                helper.Stop();
            }
        helped.get(); // raises what the helper raised
    }
    // The answer to this last report counts too: a refusal makes the result false although every
    // record was visited.
    if (!cancelled && progress)
        cancelled = !progress(1.0);
    return !cancelled;
}

} // namespace lintavo
