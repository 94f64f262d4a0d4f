#!/usr/bin/env bash
# Installs the Debian packages that are missing, builds, and then either starts the program
# (setup.sh run), builds the browser version build-web/kelvanor.html (setup.sh web), or builds
# both and runs every test twice: once as built (the browser build's tests with them), once
# under AddressSanitizer and UndefinedBehaviorSanitizer, with a Release build in between that
# is only compiled (setup.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libpng-dev zlib1g-dev libtomlplusplus-dev
    googletest libgtest-dev libbenchmark-dev libboost-dev
    console-setup-linux console-data hershey-fonts-data
    xvfb xdotool valgrind desktop-file-utils openbox x11-utils
    lintian
    emscripten chromium
)
# Node.js and npm may come from elsewhere than Debian (a newer Node.js brings its own npm).
if ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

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

# The browser build: emcc needs Debian's python3 before any other on PATH and finds the
# JavaScript parser it uses (acorn) through NODE_PATH.
build_web() {
    (
        export PATH="/usr/bin:$PATH"
        export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
        emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DKV_WERROR=ON
        cmake --build build-web -j "$jobs"
    )
}

case "${1:-}" in
run)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKV_BENCH=OFF -DKV_WERROR=OFF
    cmake --build build -j "$jobs"
    cd data
    exec ../build/kelvanor
    ;;
web)
    build_web
    echo "The page: build-web/kelvanor.html"
    ;;
test)
    build_web
    cmake -S . -B build-test -G Ninja -DKV_WERROR=ON -DKV_WEB_BUILD_DIR="$PWD/build-web"
    cmake --build build-test -j "$jobs"
    ctest --test-dir build-test --output-on-failure -j "$jobs"
    # Built only, to keep the optimised build free of warnings too (GCC warns at -O3 where it
    # does not at the default -O2).
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_WERROR=ON
    cmake --build build-release -j "$jobs"
    cmake -S . -B build-sanitize -G Ninja -DKV_WERROR=ON -DKV_SANITIZE=ON -DKV_BENCH=OFF
    cmake --build build-sanitize -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: tools/setup.sh run | test | web" >&2
    exit 2
    ;;
esac
