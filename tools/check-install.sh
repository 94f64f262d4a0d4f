#!/usr/bin/env bash
# Install check: configures and builds the program in WORK/build with CMAKE_INSTALL_PREFIX
# WORK/prefix (tests and benchmarks off), runs `cmake --install` twice, once into the prefix and
# once staged with DESTDIR, and checks that each holds the executables, the six winding files,
# the desktop entry and the icons. Then it starts the installed kelvanor-headless from a folder
# without winding files, keys "51": the winding screen must show its data set, read from the
# installed data folder (the absolute path compiled in, here WORK/prefix/share/kelvanor).
# Usage: tools/check-install.sh [SOURCE [WORK [CXX [GENERATOR]]]]
set -euo pipefail
source_dir="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
work="${2:-$source_dir/build-install/install-check}"
cxx="${3:-c++}"
generator="${4:-Ninja}"

fail() {
    echo "check-install: FAIL: $*" >&2
    exit 1
}

mkdir -p "$work"
work="$(cd "$work" && pwd)"
prefix="$work/prefix"
stage="$work/stage"
rm -rf "$prefix" "$stage" "$work/run"

cmake -S "$source_dir" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_TESTING=OFF \
    -DKV_BENCH=OFF -DKV_SANITIZE=OFF >"$work/configure.log" || {
    cat "$work/configure.log"
    fail "configure failed"
}
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || {
    tail -30 "$work/build.log"
    fail "build failed"
}
cmake --install "$work/build" >"$work/install.log"
DESTDIR="$stage" cmake --install "$work/build" >"$work/install-staged.log"

expected=(
    bin/kelvanor
    bin/kelvanor-headless
    share/kelvanor/DAHL1.DAT share/kelvanor/DAHL2.DAT share/kelvanor/DAHL3.DAT
    share/kelvanor/DAHL4.DAT share/kelvanor/SPSZW2.DAT share/kelvanor/SPSZW3.DAT
    share/applications/kelvanor.desktop
)
for size in 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/kelvanor.png")
done
for root in "$prefix" "$stage$prefix"; do
    for file in "${expected[@]}"; do
        [ -s "$root/$file" ] || fail "$root/$file is missing"
    done
    for exe in kelvanor kelvanor-headless; do
        [ -x "$root/bin/$exe" ] || fail "$root/bin/$exe is not executable"
    done
done
echo "check-install: ${#expected[@]} files in $prefix and in the staged copy"

desktop="$prefix/share/applications/kelvanor.desktop"
grep -qx 'Exec=kelvanor' "$desktop" || fail "desktop entry does not start kelvanor"
grep -qx 'Icon=kelvanor' "$desktop" || fail "desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry is not valid"
fi
for size in 64 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kelvanor.png"
    # PNG signature, then the IHDR chunk with width and height as 32-bit big-endian numbers.
    header="$(od -A n -t x1 -N 24 "$icon" | tr -d ' \n')"
    printf -v dims '%08x%08x' "$size" "$size"
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    [ "${header:32:16}" = "$dims" ] || fail "$icon is not $size x $size"
done

# A folder without winding files, as when the program is started from the desktop menu.
mkdir -p "$work/run"
cd "$work/run"
"$prefix/bin/kelvanor-headless" --log-text "$work/run/winding.txt" --max-seconds 60 '51' ||
    fail "installed kelvanor-headless ended with code $?"
grep -q 'Datensatz:' "$work/run/winding.txt" || fail "no winding screen from $work/run"
grep -q 'DAHL1.DAT' "$work/run/winding.txt" || fail "winding screen does not name DAHL1.DAT"
[ -z "$(ls "$work/run" | grep -v '^winding.txt$')" ] || fail "the program left files behind"
echo "check-install: installed kelvanor-headless showed the winding screen from $work/run"
echo "check-install: PASS"
