#!/usr/bin/env python3
"""Add ESCs on real JIS text: every line of Japanese text in the installed manual pages
(Debian's manpages-ja and manpages-ja-dev), written as ISO-2022-JP by Python's codec, given
to `mojiconv add-escapes` intact and with its ESC bytes deleted.

Prints, for each mojiconv given (for example the one before a change and the one after, in
one run), how many intact lines came back changed and how many stripped lines came back
whole, and the first few lines that did not.

Usage: scripts/measure-escapes.py MOJICONV [MOJICONV...] [--man DIR] [--show N]
"""

import argparse
import gzip
import pathlib
import subprocess
import sys


def japanese_lines(man_dir):
    """The distinct lines of the pages that hold Japanese and that ISO-2022-JP can hold."""
    seen = set()
    for page in sorted(pathlib.Path(man_dir).glob("man*/*")):
        try:
            data = gzip.decompress(page.read_bytes()) if page.suffix == ".gz" else page.read_bytes()
            text = data.decode("utf-8")
        except (OSError, UnicodeDecodeError, gzip.BadGzipFile):
            continue
        for line in text.splitlines():
            if line.isascii() or line in seen:
                continue
            try:
                line.encode("iso2022_jp")
            except UnicodeEncodeError:
                continue
            seen.add(line)
            yield line


def run(mojiconv, data):
    done = subprocess.run([mojiconv, "add-escapes"], input=data, capture_output=True, check=True)
    return done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mojiconv", nargs="+")
    parser.add_argument("--man", default="/usr/share/man/ja")
    parser.add_argument("--show", type=int, default=3)
    args = parser.parse_args()
    lines = [line.encode("iso2022_jp") for line in japanese_lines(args.man)]
    if not lines:
        sys.exit(f"no Japanese lines under {args.man} (install manpages-ja)")
    intact = b"\n".join(lines) + b"\n"
    stripped = intact.replace(b"\x1b", b"")
    print(f"{len(lines)} distinct lines of Japanese from {args.man}")
    print(f"{'mojiconv':<40} {'intact unchanged':>18} {'stripped restored':>18}")
    for mojiconv in args.mojiconv:
        kept = run(mojiconv, intact).split(b"\n")[:-1]
        restored = run(mojiconv, stripped).split(b"\n")[:-1]
        unchanged = sum(a == b for a, b in zip(kept, lines))
        whole = sum(a == b for a, b in zip(restored, lines))
        n = len(lines)
        print(f"{mojiconv:<40} {unchanged:>9} {100 * unchanged / n:6.2f} % "
              f"{whole:>9} {100 * whole / n:6.2f} %")
        shown = 0
        for got, want in zip(restored, lines):
            if got != want and shown < args.show:
                print("   not restored:", want.decode("iso2022_jp"))
                shown += 1


if __name__ == "__main__":
    main()
