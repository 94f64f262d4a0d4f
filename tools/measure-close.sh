#!/usr/bin/env bash
# How long the program takes to end when its window is closed: on a private Xvfb with a window
# manager (openbox), for each screen (the keys that reach it) the program is started, the keys
# are typed, and the window is closed RUNS times each way: by the window manager (Alt+F4, which
# sends WM_DELETE_WINDOW, as its close button does) and by another client destroying it
# (xdotool windowclose). Prints the median and the largest time from the close command to the
# program's end, in ms; the times include running xdotool (a few ms).
# Usage: tools/measure-close.sh [PROGRAM [RUNS]]   (default build/kelvanor, 5)
# Needs: Xvfb, xdotool, openbox.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/kelvanor}")"
runs="${2:-5}"
for tool in Xvfb xdotool openbox; do
    command -v "$tool" >/dev/null || { echo "measure-close: $tool is not installed" >&2; exit 2; }
done
. "$here/tools/private-x.sh"
private_x_start 1280x1024
work="$private_x_work"
pid=""
cd "$here/data"

# One close: prints the ms from the close command to the end, or "hang".
close_once() { # KEYS WAY
    set +e
    "$program" >/dev/null 2>&1 &
    pid=$!
    private_x_program=$pid
    local window
    window="$(xdotool search --sync --name '^Kelvanor$' | head -n1)"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    [ -n "$1" ] && xdotool type --delay 100 "$1"
    sleep 1
    local start end
    start=$(date +%s%N)
    if [ "$2" = wm ]; then
        xdotool key alt+F4
    else
        xdotool windowclose "$window"
    fi
    # Polled, not waited for: the program is not this subshell's child.
    local polls=0
    while kill -0 "$pid" 2>/dev/null && [ "$polls" -lt 20000 ]; do
        polls=$((polls + 1))
    done
    end=$(date +%s%N)
    wait "$pid" 2>/dev/null || true
    pid=""
    private_x_program=""
    echo $(((end - start) / 1000))
}

printf '%-34s %-22s %s\n' "screen" "way" "median / largest (ms)"
while IFS='|' read -r keys what; do
    for way in wm destroy; do
        times=$(
            trap - EXIT # the subshell must not stop the X server when it ends
            for _ in $(seq "$runs"); do close_once "$keys" "$way" </dev/null; done | sort -n
        )
        label=$([ "$way" = wm ] && echo "close button (Alt+F4)" || echo "destroyed (windowclose)")
        echo "$times" | awk -v what="$what" -v label="$label" '{ t[NR] = $1 } END {
            printf "%-34s %-22s %.1f / %.1f\n", what, label, t[int((NR + 1) / 2)] / 1000, t[NR] / 1000 }'
    done
done <<'SCREENS'
|main menu
311|induction phasor screen
11|DC machine animation
21L0|rotating field running
4131+|load-step run
55b|Fourier table
SCREENS
