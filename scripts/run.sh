#!/usr/bin/env bash
# Installs what is missing, builds Lintavo and starts it in the examples folder, whose catalogue
# lists the example file types. Their layout files are copied into the per-user layout folder
# when no file of that name is there yet; a user's own files are never overwritten.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
layouts="${XDG_CONFIG_HOME:-$HOME/.config}/lintavo"
mkdir -p "$layouts"
for layout in "$root"/examples/layouts/*.ini; do
    [ -e "$layout" ] || continue
    target="$layouts/$(basename "$layout")"
    [ -e "$target" ] || cp "$layout" "$target"
done
cd "$root/examples"
exec "$root/build/app/lintavo"
