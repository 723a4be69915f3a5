#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Only missing packages are installed; it says which. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # asking the Wayland compositor at start whether it draws the title bars
  libwayland-dev wayland-protocols libwayland-bin
  # not used by the game; Qt's CMake files look for it and say "Could NOT find XKB" without it
  libxkbcommon-dev
  # the dialogs' font (Helvetica's metrics), asked for by name
  fonts-liberation2
  # unit tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the save tests give a file an access list (setfacl, getfacl)
  acl
  # formatting and the fuzzer
  clang-format clang libclang-rt-dev
  # end-to-end tests in a real X server
  xvfb xdotool x11-utils imagemagick faketime libfaketime python3 fonts-dejavu-core
  # the harness tells a window's own painting from what stood there before (DAMAGE)
  libxdamage1
  # the window-manager scenario
  openbox
  # the screen-reader scenario: a private D-Bus session with the accessibility bus, read
  # through pyatspi (Debian's own python3) and heard through Orca's log
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca
  # the Wayland scenarios: Weston's headless back end, Qt's Wayland platform, libweston's
  # headers for the tests' own seat module, and Xwayland under Weston
  weston libweston-10-dev qt6-wayland xwayland
  # the mutter scenario: mutter's headless back end in a private D-Bus session, its screen
  # cast through PipeWire into GStreamer, and both driven from Debian's Python bindings
  mutter pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-plugins-base
  gir1.2-gstreamer-1.0 python3-gi python3-dbus
  # the sway scenario: sway's headless back end, watched through swaymsg
  # and driven by wtype's virtual keyboard; setpriv (util-linux) runs sway as nobody under root
  sway wtype
  # keeping every core busy while the end-to-end tests repeat (README)
  stress-ng
  # packaging checks
  desktop-file-utils appstream dpkg-dev file man-db lintian
)

# With arguments, those packages are installed instead (scripts/install-web-deps.sh).
if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt or dpkg run to finish instead of failing on its lock.
lock=(-o DPkg::Lock::Timeout=900)
"${sudo[@]}" apt-get "${lock[@]}" update -q
"${sudo[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
