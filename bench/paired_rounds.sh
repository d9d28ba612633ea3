#!/usr/bin/env bash
# Measures two builds of the program against each other in paired rounds, old and new
# alternating (the first of a round alternates too), on the 10,000,000-record, 1 GB file of
# fixed-length EBCDIC records of bench/make_mainframe_data.py (10 typed elements a record):
#   - `lintavo export` of the file as CSV and as JSON Lines to /dev/null, each a whole process:
#     its wall seconds and its processor seconds (user + system);
#   - Check Field Values as a user meets it: the program in a fresh process on a virtual X server
#     under openbox, the file open in the grid, from the key press (Ctrl+Shift+V, xdotool) to the
#     window of counts painted (the program's trace), and the processor time the process spent
#     in between (/proc/PID/stat, 10 ms ticks).
# Prints each round and then the medians and the ratios new/old of the medians.
# Usage: bench/paired_rounds.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS]   (default 7 rounds)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Absolute: the programs run in a folder of their own.
old="$(cd "$1" && pwd)/app/lintavo"
new="$(cd "$2" && pwd)/app/lintavo"
rounds="${3:-7}"
data="${TMPDIR:-/tmp}/lintavo-mainframe-10M.dat"
for program in "$old" "$new"; do
    [ -x "$program" ] || { echo "no program at $program: build first"; exit 1; }
done

work="$(mktemp -d)"
# shellcheck source=x_session.sh
source "$root/bench/x_session.sh"
# shellcheck source=mainframe_type.sh
source "$root/bench/mainframe_type.sh"
ticks="$(getconf CLK_TCK)"

# An export as a whole process: "wall-seconds cpu-seconds".
export_once() { # program format
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$1" export --layout \
        "$work/config/lintavo/MF.ini" --format "$2" "$data" > /dev/null
    awk '{ printf "%.3f %.3f", $1, $2 + $3 }' "$work/time"
}

# The process's processor time so far, in ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}


# Check Field Values from the key press: "milliseconds cpu-milliseconds".
check_once() { # program
    open_grid "$1" --type MF "$data"
    local before pressed painted after
    before="$(cpu_ticks "$app")"
    pressed="$(date +%s.%N)"
    xdotool key --clearmodifiers ctrl+shift+v
    painted="$(wait_event "field check window painted")"
    after="$(cpu_ticks "$app")"
    close_program
    awk -v a="$pressed" -v b="$painted" -v c="$before" -v d="$after" -v t="$ticks" \
        'BEGIN { printf "%.0f %.0f", (b - a) * 1000, (d - c) * 1000 / t }'
}

: > "$work/rows"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then order="old new"; else order="new old"; fi
    for which in $order; do
        program="$old"
        [ "$which" = new ] && program="$new"
        read -r csv_s csv_cpu <<< "$(export_once "$program" csv)"
        read -r json_s json_cpu <<< "$(export_once "$program" jsonl)"
        read -r check_ms check_cpu <<< "$(check_once "$program")"
        echo "$round $which $csv_s $csv_cpu $json_s $json_cpu $check_ms $check_cpu" |
            tee -a "$work/rows"
    done
done

median() { # which column
    awk -v w="$1" -v c="$2" '$2 == w { print $c }' "$work/rows" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
printf '\n%-34s %10s %10s %8s\n' "median of $rounds rounds" old new new/old
for figure in "3:export CSV, seconds" "4:export CSV, processor seconds" \
            "5:export JSON Lines, seconds" "6:export JSON Lines, processor seconds" \
            "7:Check Field Values, ms" "8:Check Field Values, processor ms"; do
    column="${figure%%:*}"
    a="$(median old "$column")"
    b="$(median new "$column")"
    printf '%-34s %10s %10s %8s\n' "${figure#*:}" "$a" "$b" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')"
done
