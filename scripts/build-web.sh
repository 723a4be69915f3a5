#!/usr/bin/env bash
# Builds the web page with Debian's emscripten into BUILD_DIR/web/dist.
# usage: scripts/build-web.sh BUILD_DIR [BUILD_TYPE]; JOBS, where set, is the number of jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/build-web.sh BUILD_DIR [BUILD_TYPE]}
type=${2:-MinSizeRel}

command -v emcmake >/dev/null 2>&1 || {
  echo "build-web: emscripten is not installed (scripts/install-web-deps.sh installs it)" >&2
  exit 1
}
# Debian's node does not look in /usr/share/nodejs, where emscripten's link step finds acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian ships the system libraries prebuilt; without write access to that cache, use it
# as it is rather than failing on its lock.
cache=$(em-config CACHE 2>/dev/null || true)
if [ -n "$cache" ] && [ ! -w "$cache" ]; then
  export EM_FROZEN_CACHE=1
fi
# emcmake would name "node --experimental-wasm-threads" as the emulator, which newer node
# rejects; nothing here runs under an emulator, but name a working one.
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="$type" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
cmake --build "$build" -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}"
echo "build-web: the page is in $build/web/dist"
