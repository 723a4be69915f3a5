#!/usr/bin/env bash
# Installs the browser tests' node modules exactly as web/tests/package-lock.json locks them
# (puppeteer-core, which drives Debian's chromium; no browser is ever downloaded).
# Reinstalls only when the lock changed.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v npm >/dev/null 2>&1 || {
  echo "install-web-test-deps: npm is missing (scripts/install-web-deps.sh installs it)" >&2
  exit 1
}
# The browser tests' node modules, exactly as locked; reinstalled only when the lock changed.
modules=web/tests/node_modules
if [ ! -f "$modules/.package-lock.json" ] || [ web/tests/package-lock.json -nt "$modules/.package-lock.json" ]; then
  echo "install-web-test-deps: installing the browser tests' node modules (npm ci)"
  (cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
else
  echo "install-web-test-deps: the browser tests' node modules are installed"
fi
