#!/usr/bin/env bash
# Fuzzes the winding file reader with libFuzzer for SECONDS (default 1800) of run time, on a
# working corpus seeded from tests/winding/fuzz/corpus (tools/fuzz-reader.sh). Crashes and hangs
# land in build-fuzz/winding_reader_fuzz-findings/; copy them into
# tests/winding/fuzz/regressions/ to keep them as regression tests (test_winding reads every
# file there).
# Usage: tools/fuzz-winding.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
shift || true
exec tools/fuzz-reader.sh winding_reader_fuzz tests/winding/fuzz/corpus 4096 "$seconds" "$@"
