#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the program in its window, on an X server of its own (Xvfb),
# after a walk through every demonstration typed with xdotool; and of kelvanor-headless on the
# key script of walk-keys.sh. Prints both in KiB.
# Usage: tools/measure-memory.sh [BUILD-FOLDER] (default build).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
work="$(mktemp -d)"
xvfb=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

cd "$here/data"
"$build/kelvanor" &
program=$!
window="$(xdotool search --sync --name '^Kelvanor$' | head -n1)"
type() {
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool type --delay 60 "$1"
    sleep "${2:-0.5}"
}
for screen in 11 21 311 312 321 411 412 421 422; do
    type "$screen"
    type "+-+1g" 0.3
    type " " 0.2
done
for screen in 4131 4132; do
    type "$screen"
    type "+" 3
    type " " 0.2
done
for file in 1 2 3 4 5 6; do
    type "5$file+" 1
    type "b" 0.3
    type "x" 0.2
done
window_kib="$(awk '/^VmHWM/ {print $2}' "/proc/$program/status")"
type " " 0.5
wait "$program" || true
program=""

script="$("$here/tools/walk-keys.sh" "$build")"
headless_kib="$( { /usr/bin/time -f '%M' "$build/kelvanor-headless" "$script" >/dev/null; } 2>&1 | tail -n1)"
echo "peak resident memory: window ${window_kib} KiB, headless runner ${headless_kib} KiB"
