#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds (default 600), two at a time, and
# prints each target's executions and coverage. What the targets find stays in build-fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINTAVO_FUZZ=ON -DLINTAVO_BUILD_TESTS=OFF \
    -DLINTAVO_BUILD_BENCH=OFF > /dev/null
cmake --build "$root/build-fuzz" --target fuzz_all
cd "$root/build-fuzz"
for name in ini lines cut names catalogue; do
    mkdir -p "$PWD/fuzz/found-$name"
    echo "$name"
done | xargs -P 2 -I{} sh -c "'$PWD/fuzz/fuzz_{}' -max_total_time=$seconds -print_final_stats=1 \
    -timeout=10 -rss_limit_mb=4096 -artifact_prefix='$PWD/fuzz/{}-' '$PWD/fuzz/found-{}' \
    '$root/fuzz/corpus/{}' > '$PWD/fuzz/{}.log' 2>&1; echo \"{}: exit \$?\""
for name in ini lines cut names catalogue; do
    echo "== $name"
    grep -E "DONE|stat::number_of_executed_units|ERROR|SUMMARY" "fuzz/$name.log" | tail -3
done
