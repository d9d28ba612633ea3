#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb) under a real window manager (openbox), for what
# only a window manager does: minimise, restore, close from the title bar, frame placement.
set -euo pipefail
program="$1"
shift
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/install-deps.sh)"; exit 1; }
done
display=""
for n in $(seq 70 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
work="$(mktemp -d)"
cleanup() {
    kill "${wm:-0}" "${xvfb:-0}" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
# The server is ready once it answers (its socket may exist before it accepts).
for _ in $(seq 600); do
    xprop -root > /dev/null 2>&1 && break
    sleep 0.05
done
HOME="$work" openbox > "$work/openbox.log" 2>&1 &
wm=$!
# openbox is ready once it has announced itself on the root window (a busy machine may take
# a while).
ready=no
for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; then
        ready=yes
        break
    fi
    sleep 0.05
done
if [ "$ready" != yes ]; then
    echo "openbox did not start on $display:"
    cat "$work/openbox.log" "$work/xvfb.log"
    ps -ef | grep -E "Xvfb|openbox" | grep -v grep || true
    ls -la /tmp/.X11-unix/ || true
    exit 1
fi
# Under AddressSanitizer: libxkbcommon-x11 hands strndup a buffer without a terminating NUL,
# which the strict string check reports inside that library; everything else stays checked.
# The X11 platform's D-Bus and font libraries keep allocations for the process's lifetime.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan-desktop.supp"
fi
QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 "$program" "$@"
