#!/usr/bin/env bash
# Makes docs/main-window.png: the main window with the monthly sales example loaded, on a
# virtual X server. Needs the program built (scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
need=()
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
    command -v "${tool%%:*}" > /dev/null || need+=("${tool##*:}")
done
if [ "${#need[@]}" -gt 0 ]; then
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get install -y "${need[@]}"
fi
work="$(mktemp -d)"
trap 'kill "${app:-0}" "${xvfb:-0}" 2> /dev/null || true; rm -rf "$work"' EXIT
cp -r "$root/examples/." "$work/"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/lintavo"
cp "$root"/examples/layouts/*.ini "$XDG_CONFIG_HOME/lintavo/"
export DISPLAY=:77
Xvfb "$DISPLAY" -screen 0 1024x768x24 > /dev/null 2>&1 & xvfb=$!
sleep 1
(cd "$work" && exec "$root/build/app/lintavo") & app=$!
sleep 2
window="$(xdotool search --name '^Lintavo$' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 200)) $((Y + 40)) click 1; sleep 0.5
xdotool key Down Return; sleep 0.5
xdotool mousemove $((X + 300)) $((Y + 40)) click 1; sleep 1.5
xdotool type --delay 20 "monthly_sales.txt"; xdotool key Return; sleep 1.5
mkdir -p "$root/docs"
import -window "$window" "$root/docs/main-window.png"
echo "wrote docs/main-window.png"
