#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The library exports exactly WEP, SETHOTKEYS and HOTKEY, and links no Qt.
set -eu
lib=$1
exports=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort | tr '\n' ' ')
echo "exports: $exports"
if [ "$exports" != "HOTKEY SETHOTKEYS WEP " ]; then
    echo "FAIL: expected exactly HOTKEY SETHOTKEYS WEP" >&2
    exit 1
fi
needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
echo "needed: $needed"
case " $needed" in
    *Qt*) echo "FAIL: links Qt" >&2; exit 1 ;;
esac
for lib_name in libxcb.so libxcb-keysyms.so libxcb-xkb.so; do
    case " $needed" in
        *" $lib_name"*) ;;
        *) echo "FAIL: does not link $lib_name" >&2; exit 1 ;;
    esac
done
