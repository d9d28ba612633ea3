#!/usr/bin/env bash
# Measures opening a file of fixed-length EBCDIC records as a user meets it: the real program in
# a fresh process on a virtual X server under a real window manager, from the command line
# (`lintavo --type MF FILE`) to the grid's first screen painted, and the anonymous memory
# (RssAnon) the process holds then. Beside it, in the same round, the same command on a file of
# one record of the same type: the cost of starting the program at all. Three files:
#   - 10,000,000 records of 100 bytes (1 GB) made by bench/make_mainframe_data.py;
#   - the same file grown to 40 GB (the rest sparse: the file system holds no more data);
#   - one record.
# Usage: bench/mainframe_view.sh [ROUNDS]   (the build in build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
program="$root/build/app/lintavo"
data="${TMPDIR:-/tmp}/lintavo-mainframe-10M.dat"
huge="${TMPDIR:-/tmp}/lintavo-mainframe-40G.dat"
[ -x "$program" ] || { echo "build first: scripts/build.sh"; exit 1; }

work="$(mktemp -d)"
# shellcheck source=x_session.sh
source "$root/bench/x_session.sh"
mkdir -p "$work/config/lintavo"
export XDG_CONFIG_HOME="$work/config"
printf 'MF\r\n' > "$work/FileTypes.txt"
if [ ! -f "$data" ]; then
    python3 "$root/bench/make_mainframe_data.py" 10000000 "$data" "$work/config/lintavo/MF.ini"
fi
python3 "$root/bench/make_mainframe_data.py" 1 "$work/one.dat" "$work/config/lintavo/MF.ini"
if [ ! -f "$huge" ]; then
    cp --sparse=always "$data" "$huge"
    truncate -s 40G "$huge"
fi


# Starts the program on a file; prints the milliseconds to the first painted grid and the
# RssAnon in MB at that moment.
open_file() {
    : > "$work/trace"
    local start
    start="$(date +%s.%N)"
    (cd "$work" && LINTAVO_TRACE="$work/trace" exec "$program" --type MF "$1") &
    app=$!
    local painted=""
    for _ in $(seq 6000); do
        painted="$(grep -m1 "grid painted" "$work/trace" | cut -d' ' -f1 || true)"
        [ -n "$painted" ] && break
        sleep 0.005
    done
    local rss
    rss="$(awk '/RssAnon/ { printf "%.0f", $2 / 1024 }' "/proc/$app/status")"
    close_program
    awk -v a="$start" -v b="$painted" -v r="$rss" 'BEGIN { printf "%.0f %s", (b - a) * 1000, r }'
}

printf '%-6s %-28s %-28s %s\n' round "one record (baseline)" "10M records, 1 GB" "40 GB"
for round in $(seq "$rounds"); do
    read -r one_ms one_mb <<< "$(open_file "$work/one.dat")"
    read -r big_ms big_mb <<< "$(open_file "$data")"
    read -r huge_ms huge_mb <<< "$(open_file "$huge")"
    printf '%-6s %-28s %-28s %s\n' "$round" "$one_ms ms, $one_mb MB" \
        "$big_ms ms ($(awk -v a="$big_ms" -v b="$one_ms" 'BEGIN { printf "%.2fx", a / b }')), $big_mb MB" \
        "$huge_ms ms ($(awk -v a="$huge_ms" -v b="$one_ms" 'BEGIN { printf "%.2fx", a / b }')), $huge_mb MB"
done
