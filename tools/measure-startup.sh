#!/bin/sh
# Time from start to the first drawn screen on the headless runner: runs it RUNS times with a
# script that saves the console as soon as the program first waits for a key, and prints the
# median and the range of the whole process's wall time (start-up, first screen, exit).
# Usage: tools/measure-startup.sh [HEADLESS [RUNS]]   (default build/kelvanor-headless, 21)
set -eu

headless=${1:-build/kelvanor-headless}
runs=${2:-21}
[ -x "$headless" ] || { echo "measure-startup: no program $headless" >&2; exit 2; }

times=$(
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%N)
        "$headless" '{text:/dev/null}' >/dev/null
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
        i=$((i + 1))
    done | sort -n
)
echo "$times" | awk '{ t[NR] = $1 } END {
    printf "start to first screen (headless), %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
           NR, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000
}'
