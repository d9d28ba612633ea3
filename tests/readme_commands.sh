#!/usr/bin/env bash
# Runs every lintavo command the README shows (its indented code lines that start with
# "lintavo ") in a copy of examples/, with the example layouts in the layout folder, as a user
# copying them would; each must succeed and say nothing on standard error but notes ("FILE: note:
# ...", what the copybook reader chose). What follows a "|" (another program) is left out.
set -euo pipefail
program="$(realpath "$1")"
readme="$(realpath "$2")"
examples="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$examples"/. "$work"/
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/lintavo" "$work/bin"
cp "$examples"/layouts/*.ini "$XDG_CONFIG_HOME/lintavo/"
ln -s "$program" "$work/bin/lintavo"
export PATH="$work/bin:$PATH"
unset DISPLAY WAYLAND_DISPLAY
cd "$work"
commands=()
while IFS= read -r line; do
    commands+=("${line#    }")
done < <(grep -E '^    lintavo ' "$readme")
if [ "${#commands[@]}" -eq 0 ]; then
    echo "no lintavo command found in $readme"
    exit 1
fi
failed=0
for command in "${commands[@]}"; do
    command="${command%%|*}"
    echo "\$ $command"
    if ! bash -c "$command" > "$work/out.txt" 2> "$work/err.txt"; then
        echo "FAILED: $command"
        cat "$work/err.txt"
        failed=1
    elif grep -qv ': note: ' "$work/err.txt"; then
        echo "FAILED (said something on standard error): $command"
        cat "$work/err.txt"
        failed=1
    fi
done
exit "$failed"
