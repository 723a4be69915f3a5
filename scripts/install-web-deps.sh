#!/usr/bin/env bash
# Installs what building the web page and running its browser tests needs from Debian:
# emscripten, chromium and node (npm only when no npm is there). The tests' node modules
# come from scripts/install-web-test-deps.sh. Uses sudo when not root.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium nodejs fonts-dejavu-core)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  lock=(-o DPkg::Lock::Timeout=900)
  "${sudo[@]}" apt-get "${lock[@]}" update -q
  "${sudo[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
else
  echo "install-web-deps: all ${#packages[@]} packages are installed"
fi
