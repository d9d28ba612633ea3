#!/usr/bin/env bash
# Builds Lintavo and measures loading, painting and cutting on a 10,000,000-line, 820 MB
# fixed-width file (made once in the temporary folder), with wc -l and cut -c for comparison.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
file="${LINTAVO_BENCH_FILE:-${TMPDIR:-/tmp}/lintavo-bench-10M.txt}"
export LINTAVO_BENCH_FILE="$file"
"$root/build/bench/bench_load" --benchmark_filter=BM_Baseline   # also makes the file
cat "$file" > /dev/null                                          # a warm page cache
"$root/build/bench/bench_load"
"$root/build/bench/bench_screen"
"$root/build/bench/bench_wide_layout"  # 1,000 elements: the type chosen, screens, Layout Details
"$root/build/bench/bench_find"
"$root/build/bench/bench_export"
"$root/build/bench/bench_guess"     # the layout guessed, beside read + memchr of each round
"$root/build/bench/bench_many_lines"   # 100,000,000 short lines, made once (1.3 GB)
echo "wc -l:"
/usr/bin/time -f "  %e s" wc -l "$file"
echo "cut -c with the same eight ranges:"
/usr/bin/time -f "  %e s" cut -c 1-10,11-18,19-30,31-36,37-50,51-60,61-69,70-80 "$file" > /dev/null
