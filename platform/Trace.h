// Timestamps of what the user sees, for the benchmark that measures the program as a user meets
// it (bench/user_view.sh): when the environment variable LINTAVO_TRACE names a file, each event
// is appended to it as "<seconds since the epoch> <event>" on a line of its own; otherwise
// nothing is done and nothing is kept.
#pragma once

#include <string_view>

namespace lintavo {

// Whether events are written (LINTAVO_TRACE is set).
bool Tracing();

// Writes the event with the time it happened; does nothing when not tracing.
void TraceEvent(std::string_view event);

} // namespace lintavo
