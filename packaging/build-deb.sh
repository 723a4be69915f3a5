#!/usr/bin/env bash
# Builds the Debian package in a Release tree of its own: Debian's hardening flags (what
# dpkg-buildflags gives with hardening=+all), the program in /usr/games, stripped.
#   packaging/build-deb.sh BUILD_DIR [CMAKE_OPTION...]
# The last line printed is the path of the .deb.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: build-deb.sh BUILD_DIR [CMAKE_OPTION...]}
shift
jobs=$(nproc 2>/dev/null || echo 2)

flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# CMake has no place for CPPFLAGS: the preprocessor's (fortify) go with the compiler's.
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
ldflags=$(flags LDFLAGS)

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELMORA_INSTALL_BINDIR=games -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "$@" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
rm -f "$build"/velmora_*.deb
(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log"; exit 1; }
ls "$build"/velmora_*.deb
