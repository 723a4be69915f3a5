#!/usr/bin/env bash
# Runs a command in a clone of this repository's committed HEAD inside a brand-new Debian
# chroot, so that nothing installed on this machine can hide a missing install step:
#   scripts/in-fresh-chroot.sh [--suite SUITE] [--no-updates] [CMD...]
# SUITE is a Debian release's code name (bookworm for Debian 12, trixie for Debian 13; by
# default this machine's own); its -updates and -security suites come along unless
# --no-updates is given (the release's main suite alone, as an installer image without
# network updates has it). CMD defaults to `make test`. The mirror is the one this machine's
# apt sources name. Needs root and mmdebstrap (installed when missing). Exits with CMD's
# status.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
suite="" updates=1
while [ $# -gt 0 ]; do
  case $1 in
    --suite) suite=${2:?--suite needs a release name}; shift 2 ;;
    --no-updates) updates=0; shift ;;
    --) shift; break ;;
    -*) echo "usage: scripts/in-fresh-chroot.sh [--suite SUITE] [--no-updates] [CMD...]" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- make test
if [ -z "$suite" ]; then
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
fi
case $suite in
  '' | *[!a-z]*) echo "in-fresh-chroot: no Debian release named '$suite'" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "in-fresh-chroot: needs root (chroot, mounts)" >&2; exit 1; }
if ! command -v mmdebstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends mmdebstrap >/dev/null
fi

# The machine's own mirrors, from its one-line and deb822 sources.
sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
uris=$(grep -E '^[[:space:]]*(URIs:|deb )' <<<"$sources" | grep -o -E 'https?://[^[:space:]]+' || true)
mirror=$(grep -E '/debian/?$' <<<"$uris" | head -n 1 || true)
security=$(grep -E '/debian-security/?$' <<<"$uris" | head -n 1 || true)
[ -n "$mirror" ] || { echo "in-fresh-chroot: no Debian mirror in this machine's apt sources" >&2; exit 1; }
lists=("deb $mirror $suite main")
if [ "$updates" = 1 ] && [ "$suite" != sid ]; then
  lists+=("deb $mirror $suite-updates main")
  [ -n "$security" ] && lists+=("deb $security $suite-security main")
fi

base=$(mktemp -d)
root=$base/root
cleanup() {
  for m in "$root/tmp" "$root/sys" "$root/dev" "$root/proc"; do
    mountpoint -q "$m" 2>/dev/null || continue
    [ "$m" = "$root/dev" ] && mount --make-rslave "$m"
    umount -R "$m" 2>/dev/null || umount -l "$m"
  done
  # Nothing is removed while anything is still mounted below it.
  if ! grep -qF " $root/" /proc/mounts; then rm -rf "$base"; fi
}
trap cleanup EXIT

echo "in-fresh-chroot: Debian $suite from $mirror: ${lists[*]}"
mmdebstrap --variant=apt --include=git,make,ca-certificates,sudo "$suite" "$root" \
  "${lists[@]}" >"$base/mmdebstrap.log" 2>&1 ||
  { tail -n 5 "$base/mmdebstrap.log"; echo "in-fresh-chroot: mmdebstrap failed" >&2; exit 1; }
# Certificate authorities this machine added (a proxy's) come along, as its mirror does.
if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null 2>&1
fi
git clone -q "$here" "$root/root/velmora"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t sysfs sys "$root/sys"
mount -t tmpfs tmpfs "$root/tmp"
command=$(printf '%q ' "$@")
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 TERM=dumb /bin/bash -c "cd /root/velmora && $command"
