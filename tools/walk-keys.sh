#!/usr/bin/env bash
# Prints a kelvanor-headless key script that walks through every menu and all twelve
# demonstrations: each winding file (two of them left by the Fourier table, whose key is
# dropped), both colour modes, and keys that make every screen compute and draw again; it
# ends with the space bar in the main menu. The script is built from the program's screen list
# by kv_walk_keys of a build folder (default build, else build-test). Used by valgrind-walk.sh
# and measure-memory.sh.
# Usage: tools/walk-keys.sh [BUILD-FOLDER]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-}"
if [ -z "$build" ]; then
    build="$here/build"
    if [ ! -x "$build/kv_walk_keys" ] && [ -x "$here/build-test/kv_walk_keys" ]; then
        build="$here/build-test"
    fi
fi
exec "$build/kv_walk_keys"
