#!/bin/sh
# CPU use of the program in its window while it waits for a key: starts a private Xvfb, starts
# the program, lets it settle, then reads its user + system time from /proc before and after a
# quiet interval and prints the share of one core. Optionally types KEYS first (xdotool) to
# measure the wait of another screen.
# Usage: tools/measure-cpu.sh [PROGRAM [SECONDS [KEYS]]]   (default build/kelvanor, 10 s)
# Needs: Xvfb (Debian xvfb), xdotool for KEYS.
set -eu

program=${1:-build/kelvanor}
seconds=${2:-10}
keys=${3:-}

[ -x "$program" ] || { echo "measure-cpu: no program $program" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "measure-cpu: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb chooses a free display and writes its number to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "measure-cpu: Xvfb did not start" >&2; exit 2; }
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

"$program" >"$work/out" 2>"$work/err" &
program_pid=$!
sleep 2
if [ -n "$keys" ]; then
    xdotool search --sync --name '^Kelvanor$' windowfocus --sync >/dev/null
    xdotool type --delay 150 "$keys"
    sleep 2
fi

# utime + stime in clock ticks: fields 14 and 15 of /proc/PID/stat (counted after the name).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks "$program_pid")
sleep "$seconds"
after=$(cpu_ticks "$program_pid")

awk -v used="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN {
    printf "CPU at the key wait over %d s: %.2f %% of one core (%d ticks of 1/%d s)\n",
           s, 100 * used / (hz * s), used, hz
}'
