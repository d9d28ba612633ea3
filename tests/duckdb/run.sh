#!/usr/bin/env bash
# Checks `lintavo sql --dialect duckdb` with DuckDB itself: the view it creates over the files
# here reads the same rows as `lintavo export --format jsonl` writes for them, and over
# fixed-length records (written from the .hex files here) the values `lintavo export --format
# csv` writes.
# Usage: run.sh LINTAVO_PROGRAM NODE_FOLDER
# DuckDB's Node package is installed into NODE_FOLDER from the npm registry when it is not there.
set -euo pipefail
program="$1"
node_folder="$2"
here="$(cd "$(dirname "$0")" && pwd)"
version="1.5.6-r.1"

installed="$node_folder/node_modules/@duckdb/node-api/package.json"
if ! grep -q "\"version\": \"$version\"" "$installed" 2>/dev/null; then
    mkdir -p "$node_folder"
    npm install --prefix "$node_folder" --no-audit --no-fund --no-save --loglevel=error \
        "@duckdb/node-api@$version" < /dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/lintavo" "$work/data"
cp "$here/records.ini" "$work/config/lintavo/Records.ini"
printf 'Other\r\n  Records \r\n' > "$work/FileTypes.txt"
cp "$here/a.txt" "$here/b.txt" "$work/data/"
cd "$work"
export XDG_CONFIG_HOME="$work/config"

"$program" sql --type Records --dialect duckdb --path "$work/data/*.txt" > statement.sql
for file in a.txt b.txt; do # the view's rows come by file name, then by line
    "$program" export --type Records --format jsonl "data/$file" >> expected.jsonl
done
node "$here/compare.mjs" "$node_folder" statement.sql Records expected.jsonl

# Fixed-length records: EBCDIC numbers and text, and text of the default page with numbers.
for layout in mainframe fixedtext; do
    node -e 'const fs = require("fs");
        const hex = fs.readFileSync(process.argv[1], "utf8").replace(/#.*$/gm, "").replace(/\s+/g, "");
        fs.writeFileSync(process.argv[2], Buffer.from(hex, "hex"));' \
        "$here/$layout.hex" "$work/$layout.dat"
    cp "$work/$layout.dat" "$work/${layout}_copy.dat" # two files: rows by file, then record
    "$program" sql --layout "$here/$layout.ini" --table "$layout" --dialect duckdb \
        --path "$work/${layout}*.dat" > "$layout.sql"
    "$program" export --layout "$here/$layout.ini" "$work/$layout.dat" 2> /dev/null > "$layout.csv"
    "$program" export --layout "$here/$layout.ini" --no-header "$work/${layout}_copy.dat" \
        2> /dev/null >> "$layout.csv"
    node "$here/compare_csv.mjs" "$node_folder" "$layout.sql" "$layout" "$layout.csv"
done

# What both read for the records of numbers after blanks and of both ASCII sign forms, as the
# fixtures' comments say.
expect() {
    if ! grep -qxF "$2"$'\r' "$1"; then
        echo "$1 has no record $2" >&2
        exit 1
    fi
}
expect fixedtext.csv 'Signs ,-120,-129,-5,12.3,1,41'
expect fixedtext.csv 'Blanks,-2,-11,"#INVALID[2D 20 35: byte 2 is 0x20, not a digit]",12.3,1,41'
expect mainframe.csv 'BLANKS,1.00,1,-12,-3,-1.2,-5,500,1,1,0.001,0000,ABC'
# A short last record: a number it holds in part is invalid with the reason, those past its
# end empty (SQL: NULL with _valid NULL).
expect fixedtext.csv 'abc   ,#INVALID[31 32: holds 2 of its 3 bytes],,,,,'
expect mainframe.csv 'ABCDEF,#INVALID[00 00 12: holds 3 of its 4 bytes],,,,,,,,,,,'
