#!/usr/bin/env bash
# Installs the Debian packages that building the web page and running its browser tests
# need: emscripten, the two browsers the tests run the page in (chromium and firefox-esr),
# nginx (to test the page served as the README tells a host to), xvfb, xdotool and
# imagemagick (to hold the page against the desktop program under Xvfb)
# and node (npm only when no npm is there). The tests' node
# modules come from scripts/install-web-test-deps.sh. Uses sudo when not root.
set -euo pipefail

packages=(emscripten chromium firefox-esr nodejs fonts-dejavu-core nginx xvfb xdotool imagemagick)
command -v npm >/dev/null 2>&1 || packages+=(npm)
exec "$(dirname "$0")/install-deps.sh" "${packages[@]}"
