#!/usr/bin/env bash
# Builds the Debian package: configures BUILD (default build-deb) for the prefix /usr, where the
# package installs (the program looks for its winding files in /usr/share/kelvanor), builds the
# program without tests and benchmarks, and runs cpack. Prints the path of the .deb.
# Install it with `sudo apt-get install ./kelvanor_VERSION_ARCH.deb` (or dpkg -i).
# Usage: tools/make-deb.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m "${1:-build-deb}")"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DKV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/kelvanor_*.deb
