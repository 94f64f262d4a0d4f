#!/usr/bin/env bash
# Fuzzes the machine data reader with libFuzzer for SECONDS (default 1800) of run time, on a
# working corpus seeded from tests/session/fuzz/corpus (tools/fuzz-reader.sh). Crashes and hangs
# land in build-fuzz/machine_data_fuzz-findings/; copy them into
# tests/session/fuzz/regressions/ to keep them as regression tests (test_session reads every
# file there).
# Usage: tools/fuzz-machine-data.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
shift || true
exec tools/fuzz-reader.sh machine_data_fuzz tests/session/fuzz/corpus 8192 "$seconds" "$@"
