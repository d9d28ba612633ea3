#!/usr/bin/env bash
# Measures `lintavo export` of 10,000,000 fixed-length 100-byte EBCDIC records (1 GB, made by
# bench/make_mainframe_data.py: text, packed, zoned and binary elements) to /dev/null, every
# typed value decoded, beside two baselines of the same round:
#   - `cat FILE > /dev/null`: reading the file at all;
#   - the export of the same file as plain text (the same elements, a layout without the code
#     page and types: every field's bytes as they are, Latin-1 read).
# Each command runs once a round as a whole process under /usr/bin/time; the table gives the
# seconds, the input's megabytes a second, the ratio to the plain export of the same round and
# the peak resident memory (file pages mapped included).
# Usage: bench/mainframe_export.sh [ROUNDS]   (the build in build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
program="$root/build/app/lintavo"
data="${TMPDIR:-/tmp}/lintavo-mainframe-10M.dat"
[ -x "$program" ] || { echo "build first: scripts/build.sh"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ ! -f "$data" ]; then
    python3 "$root/bench/make_mainframe_data.py" 10000000 "$data" "$work/MF.ini"
else
    python3 "$root/bench/make_mainframe_data.py" 1 "$work/one.dat" "$work/MF.ini"
fi
# The same elements as plain text: no code page, no types.
grep -v -e '^CodePage=' -e '^Element[0-9]*=' -e '^\[ElementTypes\]' "$work/MF.ini" > "$work/Plain.ini"
megabytes="$(awk -v b="$(stat -c %s "$data")" 'BEGIN { printf "%.0f", b / 1e6 }')"

# Runs a command with its output to /dev/null; prints its seconds and peak memory in MB.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null
    awk '{ printf "%s %.0f", $1, $2 / 1024 }' "$work/time"
}
row() { # name seconds peak plain-seconds
    awk -v n="$1" -v s="$2" -v m="$3" -v p="$4" -v mb="$megabytes" \
        'BEGIN { printf "  %-34s %6.2f s %6.0f MB/s %6.2fx plain %5d MB peak\n", n, s, mb / s, s / p, m }'
}

echo "input: $data ($megabytes MB)"
for round in $(seq "$rounds"); do
    echo "round $round"
    read -r cat_s cat_mb <<< "$(measure cat "$data")"
    read -r plain_s plain_mb <<< "$(measure "$program" export --layout "$work/Plain.ini" "$data")"
    read -r csv_s csv_mb <<< "$(measure "$program" export --layout "$work/MF.ini" "$data")"
    read -r json_s json_mb <<< "$(measure "$program" export --layout "$work/MF.ini" --format jsonl "$data")"
    row "cat (baseline)" "$cat_s" "$cat_mb" "$plain_s"
    row "plain-text export, CSV (baseline)" "$plain_s" "$plain_mb" "$plain_s"
    row "decoded export, CSV" "$csv_s" "$csv_mb" "$plain_s"
    row "decoded export, JSON Lines" "$json_s" "$json_mb" "$plain_s"
done
