#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb) under a real window manager (openbox), for what
# only a window manager does: minimise, restore, close from the title bar, frame placement.
set -euo pipefail
program="$1"
shift
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/install-deps.sh)"; exit 1; }
done
work="$(mktemp -d)"
cleanup() {
    kill "${wm:-0}" "${xvfb:-0}" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number to the descriptor only once it accepts
# clients, so there is no guessing and no window between a socket appearing and the server
# answering. A busy machine may take a while. -noreset: by default the server resets whenever its
# last client leaves, and a client that connects during that reset is refused ("Failed to open
# the display"); the probes below connect and leave one after another, so without it openbox
# could start exactly then.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
waited=0
until [ -s "$work/display" ] && grep -q '^[0-9][0-9]*$' "$work/display"; do
    if ! kill -0 "$xvfb" 2> /dev/null; then
        echo "Xvfb stopped before it accepted clients:"
        cat "$work/xvfb.log"
        exit 1
    fi
    if [ "$waited" -ge 1200 ]; then
        echo "Xvfb did not accept clients within 120 s:"
        cat "$work/xvfb.log"
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
display=":$(head -n 1 "$work/display")"
export DISPLAY="$display"
# Every step says where it is and is bounded, so that a hang on a busy machine is seen as such.
echo "Xvfb accepts clients on $display after $((waited / 10)) s"
timeout 20 xprop -root > /dev/null 2>&1 ||
    { echo "Xvfb on $display does not answer"; cat "$work/xvfb.log"; exit 1; }
# openbox is ready once it has announced itself on the root window (a busy machine may take
# a while). If it stops before that, its log says why; it is started again, three times at most.
ready=no
for attempt in 1 2 3; do
    HOME="$work" openbox > "$work/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 1200); do
        if timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; then
            ready=yes
            break
        fi
        kill -0 "$wm" 2> /dev/null || break
        sleep 0.05
    done
    [ "$ready" = yes ] && break
    echo "openbox did not start on $display (attempt $attempt):"
    cat "$work/openbox.log"
    kill "$wm" 2> /dev/null || true
    wait "$wm" 2> /dev/null || true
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
echo "openbox runs; starting $(basename "$program")"
# Within CTest's bound, so that a hang ends here with what was printed so far.
QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 timeout --kill-after=10 240 "$program" "$@"
