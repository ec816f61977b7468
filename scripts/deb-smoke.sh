#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built .deb into a clean Debian 12 root made by debootstrap, as on a fresh
# machine: checks that apt brings every library the programs need, that the desktop entry,
# icon, man pages and hotkey library are where they belong, runs both programs' --version
# and starts mojikoro (offscreen) with a fresh directory. Downloaded packages are kept in
# $DEB_SMOKE_CACHE (default /var/cache/mojikoro-deb-smoke) so later runs are quicker.
set -euo pipefail
deb=${1:?path to the .deb}
deb=$(readlink -f "$deb")
cache=${DEB_SMOKE_CACHE:-/var/cache/mojikoro-deb-smoke}
[ "$(id -u)" = 0 ] || { echo "deb-smoke: needs root (debootstrap, chroot)" >&2; exit 1; }
mkdir -p "$cache/debootstrap" "$cache/archives/partial"

root=$(mktemp -d /tmp/mojikoro-debroot.XXXXXX)
log=$root.log
cleanup() {
  for m in var/cache/apt/archives proc; do umount "$root/$m" 2>/dev/null || umount -l "$root/$m" 2>/dev/null || true; done
  # Never delete through a mount that is still there (the package cache).
  if ! grep -q " $root/" /proc/mounts; then rm -rf "$root"; fi
  rm -f "$log"
}
trap cleanup EXIT
fail() { echo "deb-smoke FAIL: $*" >&2; exit 1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }

# The host's mirror, as this machine is set up; the suites a fresh Debian 12 has.
mirror=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}
security=$(awk '/^URIs:/ && $2 ~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
security=${security:-http://deb.debian.org/debian-security}

# Every ELF file the package carries: no run path entry that searches the working directory.
mkdir "$root/unpacked"
dpkg-deb -x "$deb" "$root/unpacked"
"$(dirname "$0")/../packaging/check-runpath.sh" "$root/unpacked" || fail "run paths of the packaged files"
rm -rf "$root/unpacked"
# The control fields as Debian expects them, and no maintainer scripts that run ldconfig for
# the private library directory (the linker cache never covers it).
mkdir "$root/control"
dpkg-deb -e "$deb" "$root/control"
for script in postinst postrm triggers; do
  if [ -e "$root/control/$script" ] && grep -q ldconfig "$root/control/$script"; then
    fail "the package's $script runs ldconfig"
  fi
done
case $(dpkg-deb -f "$deb" Maintainer) in *localhost* | '') fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)" ;; esac
dpkg-deb -f "$deb" Description | tail -n +2 | grep -qv '^ [^ ]' &&
  fail "Description continuation lines are not indented by exactly one blank"
rm -rf "$root/control"

started=$(date +%s)
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$root" "$mirror" >"$log" 2>&1 ||
  { tail -n 20 "$log"; fail "debootstrap"; }
echo "deb-smoke: clean bookworm root in $(( $(date +%s) - started )) s"
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq >"$log" 2>&1 || { cat "$log"; fail "apt-get update"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$deb")" >"$log" 2>&1 || { tail -n 30 "$log"; fail "the package does not install"; }
echo "deb-smoke: installed with its dependencies after $(( $(date +%s) - started )) s"

for f in /usr/bin/mojikoro /usr/bin/mojiconv /usr/share/applications/mojikoro.desktop \
         /usr/share/icons/hicolor/32x32/apps/mojikoro.png /usr/share/man/man1/mojikoro.1.gz \
         /usr/share/man/man1/mojiconv.1.gz /usr/share/doc/mojikoro/copyright \
         /usr/share/doc/mojikoro/changelog.gz; do
  [ -e "$root$f" ] || fail "missing $f"
done
# Every library the programs link is there, and the hotkey library is where the program's
# run path leads (the program opens it by name when the hotkey is turned on).
lib=$(cd "$root" && find usr/lib -name libmojidll.so | head -n 1)
[ -n "$lib" ] || fail "no libmojidll.so installed"
for f in /usr/bin/mojikoro /usr/bin/mojiconv "/$lib"; do
  if in_root ldd "$f" | grep 'not found'; then fail "$f: libraries not found"; fi
done
runpath=$(readelf -d "$root/usr/bin/mojikoro" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$(readlink -f "$root/usr/bin/${runpath#\$ORIGIN/}/libmojidll.so")" = "$(readlink -f "$root/$lib")" ] ||
  fail "mojikoro's run path '$runpath' does not lead to /$lib"

echo "mojiconv: $(in_root mojiconv --version)"
echo "mojikoro: $(in_root env QT_QPA_PLATFORM=offscreen mojikoro --version)"
# A real start: the Qt platform plugin loads, the default files are written; still running
# after three seconds means it got as far as its event loop.
in_root mkdir -p -m 700 /tmp/prog /tmp/run
set +e
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/run timeout 3 mojikoro --dir /tmp/prog >"$log" 2>&1
rc=$?
set -e
[ "$rc" = 124 ] || { cat "$log"; fail "mojikoro ended with $rc at start"; }
[ -s "$root/tmp/prog/MOJIKORO.INI" ] || fail "mojikoro wrote no MOJIKORO.INI"
echo "deb smoke test passed in $(( $(date +%s) - started )) s"
