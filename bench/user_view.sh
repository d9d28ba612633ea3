#!/usr/bin/env bash
# Measures Lintavo as a user meets it: the real program on a virtual X server under a real
# window manager, driven with xdotool, each action timed from the key press to its result on
# screen, beside baselines measured in the same round on the same file (the page cache warm):
#   - View Raw File (Alt+V) to the raw view's first screen painted, against reading the file and
#     finding every LF (bench_load's baseline);
#   - Find (Ctrl+F, two texts that are not there, Match case off as the window opens) to
#     "Not found" on the Find window's note line, against grep -ci of the same texts;
#   - lintavo export to a file, against cut -c with the same ranges, and its peak memory.
# The program writes when it shows each result to the file named by LINTAVO_TRACE.
# Usage: bench/user_view.sh [ROUNDS]   (the build in build/, the file of scripts/bench.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
program="$root/build/app/lintavo"
file="${LINTAVO_BENCH_FILE:-${TMPDIR:-/tmp}/lintavo-bench-10M.txt}"
export LINTAVO_BENCH_FILE="$file"
[ -x "$program" ] || { echo "build first: scripts/build.sh"; exit 1; }
[ -f "$file" ] || "$root/build/bench/bench_load" --benchmark_filter=BM_Baseline > /dev/null

work="$(mktemp -d)"
# shellcheck source=x_session.sh
source "$root/bench/x_session.sh"
# The type: eight elements of the benchmark file's 80-byte records.
mkdir -p "$work/config/lintavo"
export XDG_CONFIG_HOME="$work/config"
printf 'Big\r\n' > "$work/FileTypes.txt"
{
    printf '[General]\r\nNumCols=8\r\n[ColNames]\r\n'
    for k in 1 2 3 4 5 6 7 8; do printf 'ElCaption%d=F%d\r\n' "$k" "$k"; done
    printf '[ColStartingPoints]\r\n'
    k=1; for s in 1 11 19 31 37 51 61 70; do printf 'ElStart%d=%d\r\n' "$k" "$s"; k=$((k + 1)); done
    printf '[ColNumChars]\r\n'
    k=1; for w in 10 8 12 6 14 10 9 11; do printf 'ElNumChars%d=%d\r\n' "$k" "$w"; k=$((k + 1)); done
} > "$work/config/lintavo/Big.ini"
ranges="1-10,11-18,19-30,31-36,37-50,51-60,61-69,70-80"
missing1="qzqzq"
missing2="xyxyxq"


now() { date +%s.%N; }
# Waits until the trace holds a line matching the pattern after line $1; prints its time.
wait_event_from() {
    local from="$1" pattern="$2"
    for _ in $(seq 6000); do
        local line
        line="$(tail -n +"$((from + 1))" "$work/trace" | grep -m1 -E "$pattern" || true)"
        if [ -n "$line" ]; then
            echo "${line%% *}"
            return 0
        fi
        sleep 0.01
    done
    echo "no \"$pattern\" in the trace" >&2
    return 1
}
lines() { wc -l < "$work/trace"; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }
# A command's wall time in seconds, whatever its exit status (grep -c finds nothing: status 1).
seconds_of() { { /usr/bin/time -f "%e" "$@" > /dev/null || true; } 2>&1 | tail -n 1; }

cat "$file" > /dev/null
printf '%-7s %-24s %-24s %-30s %s\n' round "raw view (baseline)" "find x2 (grep -ci x2)" \
    "export -o, synced (cut)" "export > file, unsynced"
for round in $(seq "$rounds"); do
    # Baselines of the round.
    baseline="$("$root/build/bench/bench_load" --benchmark_filter=BM_Baseline 2>/dev/null |
        awk '/BM_Baseline/ { print $2 }')"
    grep1="$(seconds_of grep -ci "$missing1" "$file")"
    grep2="$(seconds_of grep -ci "$missing2" "$file")"
    cut_s="$(seconds_of sh -c "cut -c $ranges --output-delimiter=, '$file' > '$work/cut.csv'")"
    export_out="$( (cd "$work" && /usr/bin/time -f "%e %M" "$program" export --type Big -o "$work/out.csv" "$file") 2>&1 | tail -n 1)"
    rm -f "$work/out.csv"
    # The same to standard output, which is not synced to the disk: the difference is the sync.
    unsynced_s="$(cd "$work" && seconds_of sh -c "'$program' export --type Big '$file' > '$work/out.csv'")"
    rm -f "$work/cut.csv" "$work/out.csv"

    open_grid "$program" --type Big "$file"
    wait_event " rows$" > /dev/null

    # View Raw File.
    from="$(lines)"; start="$(now)"
    xdotool key --clearmodifiers alt+v
    shown="$(wait_event_from "$from" "raw first screen")"
    raw_ms="$(ms "$start" "$shown")"
    sleep 0.5
    xdotool key --clearmodifiers alt+F4
    sleep 0.5
    xdotool windowactivate --sync "$window"

    # Find, Match case off as the window opens: two texts that are not there.
    xdotool key --clearmodifiers ctrl+f
    sleep 0.5
    xdotool type --delay 0 "$missing1"
    from="$(lines)"; start="$(now)"
    xdotool key Return
    done1="$(wait_event_from "$from" "find note Not found")"
    find1="$(ms "$start" "$done1")"
    xdotool key ctrl+a
    xdotool type --delay 0 "$missing2"
    from="$(lines)"; start="$(now)"
    xdotool key Return
    done2="$(wait_event_from "$from" "find note Not found")"
    find2="$(ms "$start" "$done2")"
    close_program
    # Where a search's time goes: from the key to the search's start, the search, to the note.
    if [ "$round" = 1 ]; then
        awk -v s="$start" '/find start|find end|find note/ { print }' "$work/trace" | tail -n 3 |
            awk -v s="$start" '{ printf "  last search: %s at +%.0f ms\n", $2 " " $3, ($1 - s) * 1000 }' >&2
    fi

    find_ms=$((find1 + find2))
    grep_ms="$(awk -v a="$grep1" -v b="$grep2" 'BEGIN { printf "%.0f", (a + b) * 1000 }')"
    export_ms="$(awk -v a="${export_out% *}" 'BEGIN { printf "%.0f", a * 1000 }')"
    cut_ms="$(awk -v a="$cut_s" 'BEGIN { printf "%.0f", a * 1000 }')"
    unsynced_ms="$(awk -v a="$unsynced_s" 'BEGIN { printf "%.0f", a * 1000 }')"
    printf '%-7s %-24s %-24s %-30s %s\n' "$round" \
        "$raw_ms ms ($baseline ms) $(awk -v a="$raw_ms" -v b="$baseline" 'BEGIN { printf "%.2fx", a / b }')" \
        "$find_ms ms ($grep_ms ms) $(awk -v a="$find_ms" -v b="$grep_ms" 'BEGIN { printf "%.2fx", a / b }')" \
        "$export_ms ms ($cut_ms ms) $(awk -v a="$export_ms" -v b="$cut_ms" 'BEGIN { printf "%.2fx", a / b }') $((${export_out#* } / 1024)) MB" \
        "$unsynced_ms ms $(awk -v a="$unsynced_ms" -v b="$cut_ms" 'BEGIN { printf "%.2fx", a / b }')"
done
