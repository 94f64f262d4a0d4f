#!/usr/bin/env bash
# Builds the Debian package: configures BUILD (default build-deb) for the prefix /usr, where the
# package installs (the program looks for its winding files beside its executable, in
# /usr/share/kelvanor), builds the program without tests and benchmarks, and runs cpack. The
# maintainer field comes from the CMake cache variable KV_PACKAGE_MAINTAINER, set from the
# environment variable of that name when given (KV_PACKAGE_MAINTAINER="Name <address>").
# Prints the path of the .deb. Install it with
# `sudo apt-get install ./kelvanor_VERSION-RELEASE_ARCH.deb` (or dpkg -i).
# Usage: tools/make-deb.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m "${1:-build-deb}")"
maintainer=()
if [ -n "${KV_PACKAGE_MAINTAINER:-}" ]; then
    maintainer=(-DKV_PACKAGE_MAINTAINER="$KV_PACKAGE_MAINTAINER")
fi
# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound
# at start) where dpkg-buildflags is at hand.
flags=()
if command -v dpkg-buildflags >/dev/null; then
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    flags=(-DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DKV_BENCH=OFF "${flags[@]}" "${maintainer[@]}" >/dev/null
jobs=$(nproc)
((jobs <= 8)) || jobs=8
cmake --build "$build" -j "$jobs"
rm -f "$build"/kelvanor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/kelvanor_*.deb
