#!/usr/bin/env bash
# Fuzzes the winding file reader with libFuzzer for SECONDS (default 1800) of run time:
# configures build-fuzz (or the folder KV_FUZZ_BUILD) with clang and KV_FUZZ=ON, builds
# winding_reader_fuzz and runs it on a working corpus seeded from tests/winding/fuzz/corpus, in
# KV_FUZZ_JOBS (default 4) forked workers that carry on past a crash or hang. Crashes and hangs
# land in build-fuzz/findings/; copy them into tests/winding/fuzz/regressions/ to keep them as
# regression tests (test_winding reads every file there).
# Usage: tools/fuzz-winding.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
shift || true

build="$(realpath -m "${KV_FUZZ_BUILD:-build-fuzz}")"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKV_FUZZ=ON -DKV_BENCH=OFF -DKV_WERROR=ON
cmake --build "$build" --target winding_reader_fuzz -j "$(nproc)"

mkdir -p "$build/fuzz-corpus" "$build/findings"
cp -n tests/winding/fuzz/corpus/* "$build/fuzz-corpus/"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$build/winding_reader_fuzz" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
    -fork="${KV_FUZZ_JOBS:-4}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -print_final_stats=1 -artifact_prefix="$build/findings/" "$@" \
    "$build/fuzz-corpus" "$PWD/tests/winding/fuzz/corpus"
