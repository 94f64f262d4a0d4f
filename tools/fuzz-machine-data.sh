#!/usr/bin/env bash
# Fuzzes the machine data reader with libFuzzer for SECONDS (default 1800) of run time:
# configures build-fuzz (or the folder KV_FUZZ_BUILD) with clang and KV_FUZZ=ON, builds
# machine_data_fuzz and runs it on a working corpus seeded from tests/session/fuzz/corpus, in
# KV_FUZZ_JOBS (default 4) forked workers that carry on past a crash or hang. Crashes and hangs
# land in build-fuzz/machine-data-findings/; copy them into tests/session/fuzz/regressions/ to keep them as
# regression tests (test_session reads every file there).
# Usage: tools/fuzz-machine-data.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
shift || true

build="$(realpath -m "${KV_FUZZ_BUILD:-build-fuzz}")"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKV_FUZZ=ON -DKV_BENCH=OFF -DKV_WERROR=ON
cmake --build "$build" --target machine_data_fuzz -j "$(nproc)"

mkdir -p "$build/machine-data-corpus" "$build/machine-data-findings"
cp -n tests/session/fuzz/corpus/* "$build/machine-data-corpus/"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$build/machine_data_fuzz" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 \
    -fork="${KV_FUZZ_JOBS:-4}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -print_final_stats=1 -artifact_prefix="$build/machine-data-findings/" "$@" \
    "$build/machine-data-corpus" "$PWD/tests/session/fuzz/corpus"
