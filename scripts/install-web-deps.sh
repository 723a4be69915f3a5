#!/usr/bin/env bash
# Installs what building and testing the web page needs: Debian's emscripten, chromium and
# node (npm only when no npm is there), then puppeteer-core as pinned in
# web/tests/package-lock.json. No browser is ever downloaded. Uses sudo when not root.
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

# The browser tests' node modules, exactly as locked; reinstalled only when the lock changed.
modules=web/tests/node_modules
if [ ! -f "$modules/.package-lock.json" ] || [ web/tests/package-lock.json -nt "$modules/.package-lock.json" ]; then
  echo "install-web-deps: installing the browser tests' node modules (npm ci)"
  (cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
else
  echo "install-web-deps: the browser tests' node modules are installed"
fi
