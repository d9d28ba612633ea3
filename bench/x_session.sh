# Sourced by the benchmarks that drive the real program: starts a virtual X server and a real
# window manager (openbox) for the rest of the script, exports DISPLAY, and stops both (and the
# program in $app) when the script ends. The caller sets `work` (a folder of its own, removed at
# the end) before sourcing this file.
# shellcheck shell=bash
x_session_cleanup() {
    local pid
    for pid in "${app:-}" "${wm:-}" "${xvfb:-}"; do
        # Never 0: `kill 0` would end the whole process group, this script's caller too.
        [ -n "$pid" ] && [ "$pid" != 0 ] && kill "$pid" 2> /dev/null
    done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap x_session_cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
HOME="$work" openbox > /dev/null 2>&1 &
wm=$!
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    sleep 0.1
done

# Starts the program (the command and its arguments, run in $work, its trace in $work/trace),
# waits for the grid's first screen and gives its window the focus: sets $app and $window.
open_grid() {
    : > "$work/trace"
    (cd "$work" && LINTAVO_TRACE="$work/trace" exec "$@") &
    app=$!
    wait_event "grid painted" > /dev/null
    window="$(xdotool search --sync --onlyvisible --pid "$app" --name "." | head -n 1)"
    xdotool windowactivate --sync "$window"
    sleep 0.5 # let the first screen settle
}

# Ends the program that open_grid started.
close_program() {
    kill "$app" 2> /dev/null || true
    wait "$app" 2> /dev/null || true
    app=
}

# Waits until the program's trace ($work/trace) holds a line matching the pattern; prints its
# time.
wait_event() {
    for _ in $(seq 12000); do
        local line
        line="$(grep -m1 -E "$1" "$work/trace" || true)"
        if [ -n "$line" ]; then
            echo "${line%% *}"
            return 0
        fi
        sleep 0.005
    done
    echo "no \"$1\" in the trace" >&2
    return 1
}
