#!/bin/sh
# CPU use and frame rate of the program in its window: starts a private Xvfb (screen SCREEN,
# default 1280x1024) with a window manager (openbox, when installed), starts the program,
# optionally goes full screen (FULLSCREEN=1: Alt+Enter) and types KEYS (xdotool), lets it settle,
# then reads its user + system time from /proc before and after SECONDS and prints the share of
# one core, the frames shown per second (the program's KV_PRESENT_STATS lines of that interval,
# median) and the peak resident memory. KV_WINDOW_PRESENT=surface|renderer is passed on.
# Usage: [SCREEN=WxH] [FULLSCREEN=1] tools/measure-cpu.sh [PROGRAM [SECONDS [KEYS]]]
#        (default build/kelvanor, 10 s, no keys: the main menu waiting)
# Example: the DC machine's animation full screen at 1920 x 1080:
#        SCREEN=1920x1080 FULLSCREEN=1 tools/measure-cpu.sh build/kelvanor 10 11
# Needs: Xvfb (Debian xvfb), xdotool, openbox (optional).
set -eu

program=$(realpath "${1:-build/kelvanor}")
seconds=${2:-10}
keys=${3:-}
screen=${SCREEN:-1280x1024}
here=$(cd "$(dirname "$0")/.." && pwd)

[ -x "$program" ] || { echo "measure-cpu: no program $program" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "measure-cpu: Xvfb is not installed" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "measure-cpu: xdotool is not installed" >&2; exit 2; }

. "$here/tools/private-x.sh"
private_x_start "$screen"
work="$private_x_work"
wm="$private_x_wm"

cd "$here/data"
KV_PRESENT_STATS=1 "$program" >"$work/out" 2>"$work/err" &
program_pid=$!
private_x_program=$program_pid
window=$(xdotool search --sync --name '^Kelvanor$' | head -n 1)
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
if [ "${FULLSCREEN:-0}" = 1 ]; then
    xdotool key alt+Return
    sleep 1
fi
if [ -n "$keys" ]; then
    xdotool type --delay 150 "$keys"
fi
sleep 2
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')

# utime + stime in clock ticks: fields 14 and 15 of /proc/PID/stat (counted after the name).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

ticks_per_second=$(getconf CLK_TCK)
lines_before=$(wc -l <"$work/err")
before=$(cpu_ticks "$program_pid")
sleep "$seconds"
after=$(cpu_ticks "$program_pid")
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$program_pid/status")
frames=$(tail -n +"$((lines_before + 1))" "$work/err" | awk '/frames\/s/ { print $2 }' | sort -n |
    awk '{ f[NR] = $1 } END { if (NR) printf "%.1f (%d seconds, %.1f to %.1f)", f[int((NR + 1) / 2)], NR, f[1], f[NR]; else printf "none shown" }')

awk -v used="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" -v keys="$keys" \
    -v size="$size" -v screen="$screen" -v wm="$wm" -v frames="$frames" -v peak="$peak" 'BEGIN {
    printf "keys \"%s\", window %s on a %s screen (window manager %s), over %d s:\n", keys, size, screen, wm, s
    printf "  CPU %.2f %% of one core (%d ticks of 1/%d s); frames/s %s; peak resident %.1f MiB\n",
           100 * used / (hz * s), used, hz, frames, peak / 1024
}'
