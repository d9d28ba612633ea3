/*
 * Appends timestamped event lines to a file chosen by the environment, and does nothing when none
 * is named or it cannot be opened.
 */
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace lintavo {

namespace {

std::FILE* TraceFile() {
    // Runs once, at the first call: later changes to the variable have no effect.
    static std::FILE* const file = [] {
        const char* path = std::getenv("LINTAVO_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

} // namespace

bool Tracing() {
    return TraceFile() != nullptr;
}

void TraceEvent(std::string_view event) {
    std::FILE* file = TraceFile();
    if (!file)
        return;
    static std::mutex lock;
    timespec now{};
    // Read before the lock, so waiting does not shift it.
    clock_gettime(CLOCK_REALTIME, &now);
    const std::lock_guard<std::mutex> guard(lock);
    std::fprintf(file, "%lld.%06ld %.*s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
                 static_cast<int>(event.size()), event.data());
    std::fflush(file);
}

} // namespace lintavo
