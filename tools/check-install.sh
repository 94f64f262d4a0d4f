#!/usr/bin/env bash
# Install check: configures and builds the program in WORK/build with CMAKE_INSTALL_PREFIX
# WORK/prefix (tests and benchmarks off). First it installs staged with DESTDIR, moves the staged
# prefix elsewhere and starts the moved kelvanor-headless from a folder without winding files,
# keys "51": while nothing lies at the prefix compiled in, the winding screen must find its data
# beside the executable (bin/../share/kelvanor). Then it runs `cmake --install` into the prefix,
# checks that both installs hold the executables, the six winding files, the desktop entry, the
# icons, the manual pages and the licence files, and starts the installed kelvanor-headless the
# same way. Last it builds the Debian package with tools/make-deb.sh (in WORK/deb), checks its
# files, control data and gzipped documents, runs lintian on it, which must report no error but
# the placeholder maintainer address, and starts the program unpacked from it.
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
jobs=$(nproc)
((jobs <= 8)) || jobs=8
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
    tail -30 "$work/build.log"
    fail "build failed"
}
# Staged, then moved: the prefix compiled in does not exist yet.
DESTDIR="$stage" cmake --install "$work/build" >"$work/install-staged.log"
moved="$work/moved"
rm -rf "$moved"
mv "$stage$prefix" "$moved"
[ ! -e "$prefix" ] || fail "$prefix exists before the install into it"
mkdir -p "$work/run"
(cd "$work/run" && "$moved/bin/kelvanor-headless" --log-text "$work/moved.txt" --max-seconds 60 '51') ||
    fail "moved kelvanor-headless ended with code $?"
grep -q 'Datensatz:' "$work/moved.txt" || fail "moved install: no winding screen from $work/run"
grep -q 'DAHL1.DAT' "$work/moved.txt" || fail "moved install: winding screen does not name DAHL1.DAT"
# Without its data folder the moved program reports every folder it searched, that beside the
# executable among them.
mv "$moved/share/kelvanor" "$moved/share/kelvanor.away"
(cd "$work/run" && "$moved/bin/kelvanor-headless" --max-seconds 60 \
    '51{text:'"$work/moved-missing.txt"'}x ') || fail "moved kelvanor-headless ended with code $?"
mv "$moved/share/kelvanor.away" "$moved/share/kelvanor"
grep -q "DAHL1.DAT: Datei nicht gefunden" "$work/moved-missing.txt" ||
    fail "moved install without data: no message"
tr -d '\n ' <"$work/moved-missing.txt" | grep -qF "$(echo "$moved/share/kelvanor" | tr -d ' ')" ||
    fail "moved install without data: the message does not name $moved/share/kelvanor"
rm -rf "$work/run"
echo "check-install: a staged install moved to $moved finds its winding files beside bin/"
mkdir -p "$stage$prefix"
rmdir "$stage$prefix"
mv "$moved" "$stage$prefix"

cmake --install "$work/build" >"$work/install.log"

expected=(
    bin/kelvanor
    bin/kelvanor-headless
    share/kelvanor/DAHL1.DAT share/kelvanor/DAHL2.DAT share/kelvanor/DAHL3.DAT
    share/kelvanor/DAHL4.DAT share/kelvanor/SPSZW2.DAT share/kelvanor/SPSZW3.DAT
    share/kelvanor/machines.toml
    share/applications/kelvanor.desktop
    share/man/man1/kelvanor.1.gz share/man/man1/kelvanor-headless.1.gz
    share/doc/kelvanor/copyright share/doc/kelvanor/changelog.Debian.gz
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

# The Debian package.
command -v lintian >/dev/null || fail "lintian is missing (tools/setup.sh installs it)"
CXX="$cxx" "$source_dir/tools/make-deb.sh" "$work/deb" >"$work/make-deb.log" 2>&1 || {
    tail -30 "$work/make-deb.log"
    fail "tools/make-deb.sh failed"
}
deb="$(tail -1 "$work/make-deb.log")"
[ -f "$deb" ] || fail "tools/make-deb.sh named no package: $deb"
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/deb-files.txt"
for file in usr/bin/kelvanor usr/bin/kelvanor-headless usr/share/kelvanor/DAHL1.DAT \
    usr/share/man/man1/kelvanor.1.gz usr/share/man/man1/kelvanor-headless.1.gz \
    usr/share/doc/kelvanor/copyright usr/share/doc/kelvanor/changelog.Debian.gz; do
    grep -qx "./$file" "$work/deb-files.txt" || fail "$deb lacks $file"
done
# Through files, not a pipe: a reader that stops early (tar at the archive's end marker, grep -q
# at its match) leaves the writer a closed pipe, and under pipefail that failed the check now
# and then.
dpkg-deb --ctrl-tarfile "$deb" >"$work/deb-control.tar"
tar -tf "$work/deb-control.tar" >"$work/deb-control.txt"
grep -qx './md5sums' "$work/deb-control.txt" || fail "$deb has no md5sums"
dpkg-deb -f "$deb" Description >"$work/description.txt"
awk 'length > 80 { exit 1 }' "$work/description.txt" ||
    fail "a description line of $deb is wider than 80 columns"
default_maintainer="Kelvanor developers <kelvanor@localhost>"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
rm -rf "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for gz in usr/share/man/man1/kelvanor.1.gz usr/share/man/man1/kelvanor-headless.1.gz \
    usr/share/doc/kelvanor/changelog.Debian.gz; do
    # gzip -n: no file name (flag 08) and a zero time stamp in the header.
    header="$(od -A n -t x1 -N 8 "$work/unpacked/$gz" | tr -d ' \n')"
    [ "${header:0:4}" = 1f8b ] || fail "$gz is not gzipped"
    (((0x${header:6:2} & 8) == 0)) || fail "$gz keeps a file name in its header"
    [ "${header:8:8}" = 00000000 ] || fail "$gz keeps a time stamp in its header"
done
grep -q "MIT" "$work/unpacked/usr/share/doc/kelvanor/copyright" || fail "copyright lacks the MIT licence"
zcat "$work/unpacked/usr/share/doc/kelvanor/changelog.Debian.gz" | head -1 |
    grep -q "^kelvanor ($(dpkg-deb -f "$deb" Version)) " || fail "changelog does not match the version"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>"$work/lintian-stderr.txt" || true
grep -v '^E: kelvanor: bogus-mail-host' "$work/lintian.txt" >"$work/lintian-errors.txt" || true
if [ "$maintainer" != "$default_maintainer" ]; then
    cp "$work/lintian.txt" "$work/lintian-errors.txt"
fi
if grep -q '^E:' "$work/lintian-errors.txt"; then
    cat "$work/lintian.txt"
    fail "lintian reports errors on $deb"
fi
grep -q '^[EW]:' "$work/lintian.txt" && sed 's/^/check-install: lintian: /' "$work/lintian.txt"
# Unpacked anywhere, the program finds the winding files beside its executable.
mkdir -p "$work/run-deb"
(cd "$work/run-deb" && "$work/unpacked/usr/bin/kelvanor-headless" --log-text "$work/unpacked.txt" \
    --max-seconds 60 '51') || fail "unpacked kelvanor-headless ended with code $?"
grep -q 'Datensatz:' "$work/unpacked.txt" || fail "unpacked package: no winding screen"
rm -rf "$work/run-deb"
echo "check-install: $(basename "$deb"): files, md5sums, gzip -9n documents, lintian clean but the placeholder maintainer address"
echo "check-install: PASS"
