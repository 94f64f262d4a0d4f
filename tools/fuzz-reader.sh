#!/usr/bin/env bash
# Fuzzes one of the file readers with libFuzzer: configures build-fuzz (or the folder
# KV_FUZZ_BUILD) with clang and KV_FUZZ=ON, builds TARGET and runs it for SECONDS of run time
# on a working corpus seeded from CORPUS, in KV_FUZZ_JOBS (default 4) forked workers that carry
# on past a crash or hang. Crashes and hangs land in build-fuzz/TARGET-findings/.
# Usage: tools/fuzz-reader.sh TARGET CORPUS MAX_LEN SECONDS [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
target="$1"
corpus="$2"
max_len="$3"
seconds="$4"
shift 4

build="$(realpath -m "${KV_FUZZ_BUILD:-build-fuzz}")"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKV_FUZZ=ON -DKV_BENCH=OFF -DKV_WERROR=ON
cmake --build "$build" --target "$target" -j "$(nproc)"

mkdir -p "$build/$target-corpus" "$build/$target-findings"
cp -n "$corpus"/* "$build/$target-corpus/"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$build/$target" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len="$max_len" \
    -fork="${KV_FUZZ_JOBS:-4}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -print_final_stats=1 -artifact_prefix="$build/$target-findings/" "$@" \
    "$build/$target-corpus" "$PWD/$corpus"
