#!/usr/bin/env bash
# Builds the source and binary packages from debian/ as Debian does (dpkg-buildpackage, in a
# copy of the source tree below BUILD_DIR) and checks them: lintian --pedantic with no error
# and no warning, every hardening flag in the program, the files where the package promises
# them; then the packaged program runs. The build's own tests are left out (nocheck): the
# same tests run in this tree already.
#   packaging/check-deb.sh BUILD_DIR
# The last line printed is the path of the .deb.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: check-deb.sh BUILD_DIR}
fail() { echo "check-deb: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dpkg-parsechangelog lintian dpkg-deb file; do
  command -v "$tool" >/dev/null || fail "$tool not found: run scripts/install-deps.sh test"
done

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
rm -rf "$build"
tree=$build/velmora-$version
mkdir -p "$tree"
# The sources as they are now, committed or not, without build trees or anything git ignores.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  tar -C "$src" --exclude='./build*' --exclude=./web/tests/node_modules -cf - . | tar -xf - -C "$tree"
fi

jobs=$(nproc 2>/dev/null || echo 2)
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc) \
  >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  fail "dpkg-buildpackage failed (all of it in $build/build.log)"
fi
changes=$(ls "$build"/velmora_"$version"_*.changes)
deb=$(ls "$build"/velmora_"$version"_*.deb)
[ -f "$build/velmora_$version.dsc" ] || fail "no source package was built"
echo "check-deb: $(cd "$build" && ls ./*.dsc ./*.deb ./*.tar.* | tr '\n' ' ')"

# Info tags are shown too; the hardening ones among them count as failures here.
report=$(lintian --pedantic --fail-on error,warning --display-info "$changes" 2>&1) ||
  { echo "$report"; fail "lintian failed"; }
echo "$report"
if grep -q 'hardening-' <<<"$report"; then fail "the program lacks a hardening flag"; fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
program=$root/usr/games/velmora
[ -x "$program" ] || fail "no /usr/games/velmora in the package"
file -b "$program" | grep -q ', stripped' || fail "the program is not stripped"
for f in usr/share/man/man6/velmora.6.gz usr/share/doc/velmora/copyright \
  usr/share/doc/velmora/changelog.gz; do
  [ -f "$root/$f" ] || fail "no /$f in the package"
done
desktop=$(ls "$root"/usr/share/applications/*.desktop)
exec_line=$(grep '^Exec=' "$desktop")
[ "$exec_line" = "Exec=/usr/games/velmora" ] || fail "the desktop entry says $exec_line"
# A Wayland session needs Qt's Wayland platform, and docks match the window to its entry.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qw 'qt6-wayland' <<<"$recommends" || fail "the package recommends '$recommends', not qt6-wayland"
depends=$(dpkg-deb -f "$deb" Depends)
for font in fonts-liberation2 fonts-dejavu-core; do
  grep -qw "$font" <<<"$depends" || fail "the package does not depend on $font: '$depends'"
done
grep -qx 'StartupWMClass=velmora' "$desktop" || fail "the desktop entry has no StartupWMClass=velmora"
icons=$root/usr/share/icons/hicolor
name=$(basename "$desktop" .desktop)
for size in 16 24 48 512; do
  [ -f "$icons/${size}x${size}/apps/$name.png" ] || fail "no ${size}x${size} icon in the package"
done
[ -f "$icons/scalable/apps/$name.svg" ] || fail "no scalable icon in the package"
shown=$("$program" --version | head -n 1)
[ "$shown" = "velmora $version" ] || fail "the packaged program says '$shown', the package $version"
echo "check-deb: $(basename "$deb") passes"
echo "$deb"
