#!/usr/bin/env bash
# Runs kelvanor-headless under valgrind memcheck through every menu and all twelve
# demonstrations (the key script of walk-keys.sh); fails on any invalid read or write, use of
# uninitialised memory or leak. Runs in the source tree's data folder, where the winding
# files are.
# Usage: tools/valgrind-walk.sh [KELVANOR-HEADLESS] (default build/kelvanor-headless).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
headless="$(realpath "${1:-$here/build/kelvanor-headless}")"
script="$("$here/tools/walk-keys.sh" "$(dirname "$headless")")"

cd "$here/data"
exec valgrind --quiet --error-exitcode=1 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --track-origins=yes \
    "$headless" --max-seconds 3600 "$script"
