#!/usr/bin/env bash
# Builds the .deb (build-deb.sh) and checks it as Debian would: lintian with no error and no
# warning, every hardening flag in the program, and the files where the package promises them;
# then the packaged program runs.
#   packaging/check-deb.sh BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "check-deb: $*" >&2; exit 1; }
for tool in lintian dpkg-deb file; do
  command -v "$tool" >/dev/null || fail "$tool not found: run scripts/install-deps.sh"
done

deb=$("$here/build-deb.sh" "$@" | tail -n 1)
[ -f "$deb" ] || fail "no package was built"
echo "check-deb: $deb"

# Info tags are shown too; the hardening ones among them count as failures here.
report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || { echo "$report"; fail "lintian failed"; }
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
grep -qx 'StartupWMClass=velmora' "$desktop" || fail "the desktop entry has no StartupWMClass=velmora"
for size in 16 24 48; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$(basename "$desktop" .desktop).png" ] ||
    fail "no ${size}x${size} icon in the package"
done
version=$(dpkg-deb -f "$deb" Version)
shown=$("$program" --version)
[ "$shown" = "velmora $version" ] || fail "the packaged program says '$shown', the package $version"
echo "check-deb: $(basename "$deb") passes"
