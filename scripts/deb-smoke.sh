#!/usr/bin/env bash
# Installs the built .deb into a clean Debian 12 root made by debootstrap and runs both
# programs' --version there (mojikoro on the offscreen platform), then removes the root.
set -euo pipefail
deb=${1:?path to the .deb}
deb=$(readlink -f "$deb")
root=$(mktemp -d /tmp/mojikoro-debroot.XXXXXX)
cleanup() {
  for m in proc sys dev; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
debootstrap --variant=minbase bookworm "$root" "${mirror:-http://deb.debian.org/debian}" >"$root.log" 2>&1 ||
  { tail -n 20 "$root.log"; exit 1; }
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >/dev/null
echo "mojiconv: $(chroot "$root" mojiconv --version)"
echo "mojikoro: $(chroot "$root" env QT_QPA_PLATFORM=offscreen mojikoro --version)"
chroot "$root" test -f /usr/share/applications/mojikoro.desktop
chroot "$root" sh -c 'ls /usr/lib/*/libmojidll.so* /usr/lib/libmojidll.so* 2>/dev/null | head -n 1' | grep -q mojidll
echo "deb smoke test passed"
