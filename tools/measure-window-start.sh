#!/usr/bin/env bash
# Time from starting the program to its window being mapped (viewable), on a private Xvfb
# (1280 x 1024) with a window manager (openbox, when installed): RUNS starts, each watched by
# polling xwininfo (a poll takes about 2 ms, so the figures are up to that much late). Prints
# the median, the smallest and the largest.
# Usage: tools/measure-window-start.sh [PROGRAM [RUNS]]   (default build/kelvanor, 10)
# Needs: Xvfb, x11-utils (xwininfo), openbox (optional).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/kelvanor}")"
runs="${2:-10}"
. "$here/tools/private-x.sh"
private_x_start 1280x1024
work="$private_x_work"
pid=""
cd "$here/data"

times=$(for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$program" >/dev/null 2>&1 &
    pid=$!
    private_x_program=$pid
    until xwininfo -name Kelvanor 2>/dev/null | grep -q 'IsViewable'; do :; done
    end=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    private_x_program=""
    sleep 0.3
    echo $(((end - start) / 1000))
done | sort -n)
echo "$times" | awk '{ t[NR] = $1 } END {
    printf "start to window mapped, %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
           NR, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000 }'
