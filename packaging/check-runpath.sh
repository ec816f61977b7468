#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the dynamic section of every ELF file under the given directories (or of the given
# files) and fails when a RUNPATH or RPATH entry is empty or relative: the dynamic loader
# takes such an entry from the working directory, so a library planted there would run.
# Entries must be absolute or start with $ORIGIN.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-runpath.sh DIR|FILE..." >&2; exit 2; }
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$@" -type f -size +63c -print0)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no file under $*" >&2; exit 1; }

bad=0
check() {  # check FILE PATHLIST
  local entries e
  case $2 in '' | :* | *: | *::*) echo "FAIL: $1 has an empty run path entry: [$2]" >&2; bad=1; return ;; esac
  IFS=: read -ra entries <<<"$2"
  for e in "${entries[@]}"; do
    case $e in
      /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
      *) echo "FAIL: $1 has a relative run path entry '$e'" >&2; bad=1 ;;
    esac
  done
}
# One readelf for all files (it skips what is not ELF); "File: NAME" heads each file's part,
# and "/dev/null" in the list makes it print that header even for a single file.
file='' linked=0
while IFS= read -r line; do
  case $line in
    "File: "*) file=${line#File: } ;;
    "Dynamic section at offset"*) linked=$((linked + 1)) ;;
    *"(RUNPATH)"* | *"(RPATH)"*) paths=${line#*[}; check "$file" "${paths%]}" ;;
  esac
done < <(readelf -d /dev/null "${files[@]}" 2>/dev/null)
[ "$linked" -gt 0 ] || { echo "FAIL: no dynamically linked ELF file under $*" >&2; exit 1; }
[ "$bad" = 0 ] || exit 1
echo "run paths ok in $linked dynamically linked ELF files"
