#!/usr/bin/env bash
# Installs the Debian packages that are missing, builds, and then either starts the program
# (setup.sh run) or runs every test twice: once as built, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (setup.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libpng-dev zlib1g-dev
    googletest libgtest-dev libbenchmark-dev libboost-dev
    console-setup-linux hershey-fonts-data
    xvfb xdotool valgrind desktop-file-utils openbox x11-utils
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
case "${1:-}" in
run)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKV_BENCH=OFF -DKV_WERROR=OFF
    cmake --build build -j "$jobs"
    cd data
    exec ../build/kelvanor
    ;;
test)
    cmake -S . -B build-test -G Ninja -DKV_WERROR=ON
    cmake --build build-test -j "$jobs"
    ctest --test-dir build-test --output-on-failure -j "$jobs"
    cmake -S . -B build-sanitize -G Ninja -DKV_WERROR=ON -DKV_SANITIZE=ON -DKV_BENCH=OFF
    cmake --build build-sanitize -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: tools/setup.sh run | test" >&2
    exit 2
    ;;
esac
