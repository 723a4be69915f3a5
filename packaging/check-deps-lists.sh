#!/usr/bin/env bash
# The lists scripts/install-deps.sh reads from debian/: `make run`'s holds what building and
# running needs and no test tool; `make test`'s holds all of that and the tools; a versioned
# name is resolved to one this release has.
set -euo pipefail
deps=$(cd "$(dirname "$0")/.." && pwd)/scripts/install-deps.sh
fail() { echo "check-deps-lists: $*" >&2; exit 1; }
run=$("$deps" --print run) || fail "install-deps --print run failed"
test=$("$deps" --print test) || fail "install-deps --print test failed"
has() { grep -qx -- "$2" <<<"$1"; }
for p in cmake g++ qt6-base-dev fonts-liberation2 fonts-dejavu-core; do
  has "$run" "$p" || fail "make run would not install $p"
done
for p in debhelper libgtest-dev xvfb xdotool weston orca mutter lintian clang stress-ng chromium; do
  has "$run" "$p" && fail "make run would install the test tool $p"
  has "$test" "$p" || fail "make test would not install $p"
done
while read -r p; do
  has "$test" "$p" || fail "make test would not install $p, which make run installs"
done <<<"$run"
[ "$(grep -cx 'libweston-[0-9]*-dev' <<<"$test")" = 1 ] ||
  fail "make test does not name exactly one libweston-N-dev: $(grep libweston <<<"$test" | tr '\n' ' ')"
echo "check-deps-lists: make run installs $(wc -l <<<"$run") packages, make test $(wc -l <<<"$test")"
