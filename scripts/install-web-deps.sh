#!/usr/bin/env bash
# Installs the Debian packages that building the web page needs, as debian/tests/control's
# page test names them (emscripten, node, npm). The browsers the browser tests run the page
# in come with `scripts/install-deps.sh test`, the tests' node modules from
# scripts/install-web-test-deps.sh. Uses sudo when not root.
set -euo pipefail
exec "$(dirname "$0")/install-deps.sh" web
