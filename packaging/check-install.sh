#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree into a temporary DESTDIR with the /usr prefix and checks the
# layout: the programs, the hotkey library where the installed program's run path leads,
# the man pages, the desktop entry, the icons and the AppStream entry; then both programs'
# --version from there, which agree with each other, the changelog and the AppStream release.
set -euo pipefail
build=${1:?build directory}
bindir=${2:?} privlib=${3:?} mandir=${4:?} datadir=${5:?} gui=${6:?} appstream_id=${7:?}
icon_sizes=${8:-}  # "16,22,...": the hicolor sizes, with the GUI

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest.log" 2>&1 || { cat "$dest.log"; rm -f "$dest.log"; exit 1; }
rm -f "$dest.log"
root=$dest/usr

doc=$datadir/doc/mojikoro
for f in "$bindir/mojiconv" "$mandir/man1/mojikoro.1.gz" "$mandir/man1/mojiconv.1.gz" \
         "$doc/copyright" "$doc/changelog.gz"; do
  [ -e "$root/$f" ] || fail "missing /usr/$f"
done
for page in mojikoro mojiconv; do
  gzip -t "$root/$mandir/man1/$page.1.gz" || fail "$page.1.gz is not gzip"
  zcat "$root/$mandir/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1 .*\"Mojikoro [0-9]" ||
    fail "$page.1 has no version"
done
# The changelog's newest entry is this version.
version=$("$root/$bindir/mojiconv" --version | sed -n 's/^mojiconv //p')
zcat "$root/$doc/changelog.gz" | head -n 1 | grep -q "^mojikoro ($version) " ||
  fail "the changelog does not begin with version $version"
"$root/$bindir/mojiconv" --version | grep -q '^mojiconv [0-9]' || fail "mojiconv --version"

if [ "$gui" = 1 ]; then
  metainfo=$datadir/metainfo/$appstream_id.metainfo.xml
  for f in "$bindir/mojikoro" "$privlib/libmojidll.so" "$datadir/applications/mojikoro.desktop" \
           "$datadir/icons/hicolor/scalable/apps/mojikoro.svg" "$metainfo"; do
    [ -e "$root/$f" ] || fail "missing /usr/$f"
  done
  # Each size from 16 to 256 pixels, in its own directory, really of that size.
  IFS=, read -ra sizes <<<"$icon_sizes"
  for want in 16 32 48 64 128 256; do
    [[ ,$icon_sizes, == *,$want,* ]] || fail "no ${want}x$want icon among $icon_sizes"
  done
  for size in "${sizes[@]}"; do
    png=$root/$datadir/icons/hicolor/${size}x$size/apps/mojikoro.png
    file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
      fail "the ${size}x$size icon is not an RGBA PNG of that size: $(file "$png")"
  done
  grep -q '<svg' "$root/$datadir/icons/hicolor/scalable/apps/mojikoro.svg" || fail "the SVG icon"
  # The AppStream entry launches the installed desktop entry and names this release.
  grep -q '<launchable type="desktop-id">mojikoro.desktop</launchable>' "$root/$metainfo" ||
    fail "the AppStream entry does not launch mojikoro.desktop"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$root/$metainfo" ||
    fail "the AppStream release is not $version"
  # The desktop entry starts the installed program by name and names the installed icon.
  grep -qx 'Exec=mojikoro' "$root/$datadir/applications/mojikoro.desktop" || fail "Exec line"
  grep -qx 'Icon=mojikoro' "$root/$datadir/applications/mojikoro.desktop" || fail "Icon line"
  # The program opens libmojidll.so by name: its run path must lead to the installed file.
  runpath=$(readelf -d "$root/$bindir/mojikoro" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ -n "$runpath" ] || fail "mojikoro has no RUNPATH"
  found=
  IFS=: read -ra dirs <<<"$runpath"
  for d in "${dirs[@]}"; do
    d=${d//\$ORIGIN/$root/$bindir}
    [ -e "$d/libmojidll.so" ] && found=$d
  done
  [ -n "$found" ] || fail "RUNPATH $runpath does not lead to libmojidll.so"
  # No leftover build-tree path in the installed program.
  case $runpath in *"$build"*) fail "RUNPATH names the build tree: $runpath" ;; esac
  [ "$("$root/$bindir/mojikoro" --version)" = "mojikoro $version" ] ||
    fail "mojikoro --version is not $version: $("$root/$bindir/mojikoro" --version)"
fi
"$(dirname "$0")/check-runpath.sh" "$root" >/dev/null || fail "an installed ELF file has a bad run path"
echo "install layout ok"
