#!/usr/bin/env bash
# CPU time (user + system) of the headless runner for the scripts whose cost the README's
# "Measured" section gives: the start without data, the start with the template as data, and one
# run of the smaller load step. Every round runs every case once, in turn, so that a change of
# the machine's load falls on all of them alike; prints each case's median and range and, with a
# reference runner given (an older build), the median of the per-round ratios against it.
# Usage: tools/measure-headless.sh [HEADLESS [ROUNDS [REFERENCE]]]
#        (default build/kelvanor-headless, 31 rounds; run from the source folder)
set -euo pipefail

headless=${1:-build/kelvanor-headless}
rounds=${2:-31}
reference=${3:-}
for program in "$headless" ${reference:+"$reference"}; do
    [ -x "$program" ] || { echo "measure-headless: no program $program" >&2; exit 2; }
done
[ -f data/machines.toml ] || { echo "measure-headless: run from the source folder" >&2; exit 2; }

names=("start without data" "start with the template" "one run of the smaller load step")
cases=("{space}" "--data data/machines.toml {space}" "4131+")

# The CPU time of one run in microseconds.
cpu_us() {
    local TIMEFORMAT='%3U %3S'
    local took
    # shellcheck disable=SC2086 # the case's words are the runner's arguments
    took=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk -v t="$took" 'BEGIN { split(t, p, " "); printf "%d\n", (p[1] + p[2]) * 1000000 }'
}

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
for ((round = 0; round < rounds; ++round)); do
    for i in "${!cases[@]}"; do
        # shellcheck disable=SC2086
        cpu_us "$headless" ${cases[$i]} >>"$workdir/new-$i"
        if [ -n "$reference" ]; then
            # shellcheck disable=SC2086
            cpu_us "$reference" ${cases[$i]} >>"$workdir/ref-$i"
        fi
    done
done

median() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%.2f ms (%.2f to %.2f)", t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000 }'; }
for i in "${!cases[@]}"; do
    line="${names[$i]} ('${cases[$i]}'): $(median "$workdir/new-$i")"
    if [ -n "$reference" ]; then
        ratio=$(paste "$workdir/new-$i" "$workdir/ref-$i" |
            awk '{ if ($2 > 0) print $1 / $2 }' | sort -g |
            awk '{ r[NR] = $1 } END { if (NR) printf "%.2f", r[int((NR + 1) / 2)]; else print "-" }')
        line+="; reference $(median "$workdir/ref-$i"); ratio $ratio"
    fi
    echo "$line"
done
echo "with the template against without: $(paste "$workdir/new-1" "$workdir/new-0" |
    awk '{ if ($2 > 0) print $1 / $2 }' | sort -g |
    awk '{ r[NR] = $1 } END { printf "%.2f times, median of %d rounds", r[int((NR + 1) / 2)], NR }')"
