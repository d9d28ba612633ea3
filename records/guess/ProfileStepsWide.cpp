// The column profile's steps of 32 bytes, for processors with AVX2 (see ProfileSteps.h).
#define LINTAVO_PROFILE_STEPS_WIDE
#include "records/guess/ProfileSteps.h"

namespace lintavo {

#if defined(__x86_64__)

// The header's AVX2 region has ended by here, so the function names the target itself; without it
// the always_inline steps could not be inlined.
[[gnu::target("avx2")]] void CountStepsWide(const ProfileCounters& counters,
                                            std::span<const std::string_view> records,
                                            std::size_t width, const ByteClasses& classes) {
    CountRecords<Bytes32>(counters, records, width, classes);
}

bool WideStepsAvailable() {
    // Asked of the processor at run time, not settled when compiling.
    return __builtin_cpu_supports("avx2");
}

#else

void CountStepsWide(const ProfileCounters& counters, std::span<const std::string_view> records,
                    std::size_t width, const ByteClasses& classes) {
    // Other architectures still link, and a call made regardless counts in narrow steps.
    CountStepsNarrow(counters, records, width, classes);
}

bool WideStepsAvailable() {
    return false;
}

#endif

} // namespace lintavo
