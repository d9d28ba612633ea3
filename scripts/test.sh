#!/usr/bin/env bash
# Installs what is missing, builds Lintavo and runs every test (offscreen, no display needed):
#  1. the test programs on the ordinary build;
#  2. the same test programs built with AddressSanitizer and UndefinedBehaviorSanitizer, where
#     any report fails the run;
#  3. every fuzz target (clang's libFuzzer) for a short run from its committed seeds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"

echo "== Tests"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure --parallel "$jobs")

echo "== Tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1 with line tables only: the sanitizers' reports keep their files and lines, and the build,
# the longest step of this script, compiles about a quarter faster than at -O2 -g.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DLINTAVO_SANITIZE=ON -DLINTAVO_BUILD_BENCH=OFF > /dev/null
cmake --build "$root/build-asan" --parallel "$jobs"
(cd "$root/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure --parallel "$jobs")

echo "== Fuzz targets, ${LINTAVO_FUZZ_SECONDS:-20} s each"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINTAVO_FUZZ=ON -DLINTAVO_BUILD_TESTS=OFF \
    -DLINTAVO_BUILD_BENCH=OFF -DLINTAVO_FUZZ_SECONDS="${LINTAVO_FUZZ_SECONDS:-20}" > /dev/null
cmake --build "$root/build-fuzz" --parallel "$jobs" --target fuzz_all
(cd "$root/build-fuzz" && ctest --output-on-failure --parallel "$jobs")
