#!/usr/bin/env bash
# Measures Check Field Values as a user meets it: the real program in a fresh process on a
# virtual X server under a real window manager, the 10,000,000-record, 1 GB file of fixed-length
# EBCDIC records of bench/make_mainframe_data.py open in the grid (10 typed elements a record:
# 100,000,000 values), from the key press (Ctrl+Shift+V, sent with xdotool) to the window of
# counts painted, read from the trace the program writes when LINTAVO_TRACE is set. Beside it, in
# the same round on the same file: `read` of the whole file into memory and `memchr` of every LF
# (bench_check --baseline). The file is in the page cache for both.
# Usage: bench/check_view.sh [ROUNDS]   (the build in build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
program="$root/build/app/lintavo"
baseline="$root/build/bench/bench_check"
data="${TMPDIR:-/tmp}/lintavo-mainframe-10M.dat"
[ -x "$program" ] && [ -x "$baseline" ] || { echo "build first: scripts/build.sh"; exit 1; }

work="$(mktemp -d)"
# shellcheck source=x_session.sh
source "$root/bench/x_session.sh"
# shellcheck source=mainframe_type.sh
source "$root/bench/mainframe_type.sh"


# Opens the file, presses Ctrl+Shift+V once the grid is painted; prints the milliseconds from
# the key press to the counts painted.
check_once() {
    open_grid "$program" --type MF "$data"
    local pressed painted
    pressed="$(date +%s.%N)"
    xdotool key --clearmodifiers ctrl+shift+v
    painted="$(wait_event "field check window painted")"
    close_program
    awk -v a="$pressed" -v b="$painted" 'BEGIN { printf "%.0f", (b - a) * 1000 }'
}

printf '%-6s %-26s %-26s %s\n' round "Check Field Values" "read + memchr (baseline)" ratio
for round in $(seq "$rounds"); do
    check_ms="$(check_once)"
    base_ms="$("$baseline" --baseline "$data")"
    printf '%-6s %-26s %-26s %s\n' "$round" "$check_ms ms" "$base_ms ms" \
        "$(awk -v a="$check_ms" -v b="$base_ms" 'BEGIN { printf "%.2fx", a / b }')"
done
