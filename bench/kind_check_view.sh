#!/usr/bin/env bash
# Measures Check Field Values on a file of record kinds as a user meets it, two builds side by
# side: the type imported from bench/custacct.cpy (a header, details and a trailer), the file of
# bench/make_custacct_data.py (2,000,002 records, 240 MB) open in the grid in a fresh process on
# a virtual X server under openbox, from the key press (Ctrl+Shift+V) to the window of counts
# painted (the program's trace). Rounds alternate the builds. Beside them in each round: `read`
# of the whole file and `memchr` of every LF (bench_check --baseline of the new build).
# Usage: bench/kind_check_view.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS]   (default 5)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
old="$(cd "$1" && pwd)/app/lintavo"
new="$(cd "$2" && pwd)/app/lintavo"
baseline="$(cd "$2" && pwd)/bench/bench_check"
rounds="${3:-5}"
data="${TMPDIR:-/tmp}/lintavo-custacct-2M.dat"
[ -s "$data" ] || python3 "$root/bench/make_custacct_data.py" "$data" 2000000

work="$(mktemp -d)"
# shellcheck source=x_session.sh
source "$root/bench/x_session.sh"
# Each build imports the type with its own rules; no check runs by itself at the first load.
mkdir -p "$work/old" "$work/new"
for build in old new; do
    program="${!build}"
    (cd "$work/$build" && HOME="$work/$build" "$program" import-copybook --kinds --type KINDS \
        "$root/bench/custacct.cpy" > /dev/null 2>&1)
    sed -i 's/^CheckAtFirstLoad=Yes/CheckAtFirstLoad=No/' "$work/$build/.config/lintavo/KINDS.ini"
done

# Prints the milliseconds from Ctrl+Shift+V to the counts painted, with build $1.
check_once() {
    local program="${!1}" pressed painted
    open_grid env -C "$work/$1" HOME="$work/$1" "$program" --type KINDS "$data"
    pressed="$(date +%s.%N)"
    xdotool key --clearmodifiers ctrl+shift+v
    painted="$(wait_event "field check window painted")"
    close_program
    awk -v a="$pressed" -v b="$painted" 'BEGIN { printf "%.0f", (b - a) * 1000 }'
}

printf '%-6s %-10s %-10s %-26s %s\n' round old new "read + memchr (baseline)" "new/old"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) = 1 ]; then
        old_ms="$(check_once old)"; new_ms="$(check_once new)"
    else
        new_ms="$(check_once new)"; old_ms="$(check_once old)"
    fi
    base_ms="$("$baseline" --baseline "$data")"
    printf '%-6s %-10s %-10s %-26s %s\n' "$round" "$old_ms" "$new_ms" "$base_ms" \
        "$(awk -v a="$new_ms" -v b="$old_ms" 'BEGIN { printf "%.2fx", a / b }')"
done
