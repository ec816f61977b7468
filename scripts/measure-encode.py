#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`mojiconv encode --jis` and `--euc` and `mojiconv add-escapes` on real Japanese text:
every line of Japanese text in the installed manual pages (Debian's manpages-ja and
manpages-ja-dev) that ISO-2022-JP can hold, as it is and with its katakana written
half-width (the form of many Windows files and mails).

A JIS line counts when codecs.decode(line, 'iso2022_jp') gives the text back (half-width
katakana as the full-width ones they stand for) and the line ends in ASCII (RFC 1468); an
EUC line when codecs.decode(line, 'euc_jp') gives the text back. add-escapes is given the
lines as Python writes them in ISO-2022-JP, intact (they must come back unchanged) and with
their ESC bytes deleted (they must come back intact). Prints the counts for each mojiconv
given (the one before a change and the one after, in one run).

Usage: scripts/measure-encode.py MOJICONV [MOJICONV...] [--man DIR] [--show N]
"""

import argparse
import codecs
import gzip
import pathlib
import subprocess
import sys
import unicodedata

# Full-width katakana and signs to half-width, from the half-width block's NFKC forms; the
# voiced and semi-voiced kana as the kana and its mark.
HALF = {}
for cp in range(0xFF61, 0xFFA0):
    full = unicodedata.normalize("NFKC", chr(cp))
    if len(full) == 1 and cp not in (0xFF9E, 0xFF9F):
        HALF[full] = chr(cp)
for ch, half in list(HALF.items()):
    for mark, half_mark in (("\u3099", "\uFF9E"), ("\u309A", "\uFF9F")):
        composed = unicodedata.normalize("NFC", ch + mark)
        if len(composed) == 1:
            HALF.setdefault(composed, half + half_mark)


def half_width(line):
    """The line with its katakana (and the signs the half-width block has) half-width."""
    return "".join(HALF.get(ch, ch) if "\u30A1" <= ch <= "\u30FC" else ch for ch in line)


def full_width(line):
    """What a half-width katakana text reads as in ISO-2022-JP: the kana full-width, a mark
    composed with the kana before it, a mark alone as the spacing mark."""
    out = unicodedata.normalize("NFC", "".join(
        unicodedata.normalize("NFKC", ch) if "\uFF61" <= ch <= "\uFF9F" else ch for ch in line))
    return out.replace("\u3099", "\u309B").replace("\u309A", "\u309C")


def japanese_lines(man_dir):
    seen = set()
    for page in sorted(pathlib.Path(man_dir).glob("man*/*")):
        try:
            data = gzip.decompress(page.read_bytes()) if page.suffix == ".gz" else page.read_bytes()
            text = data.decode("utf-8")
        except (OSError, UnicodeDecodeError, gzip.BadGzipFile):
            continue
        for line in text.splitlines():
            if not line.isascii() and line not in seen:
                seen.add(line)
                yield line


def holds(line, codec):
    try:
        line.encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def encode(mojiconv, target, lines):
    data = ("\n".join(lines) + "\n").encode("utf-8")
    done = subprocess.run([mojiconv, "encode", target], input=data, capture_output=True,
                          check=True)
    return done.stdout.split(b"\n")[:-1]


def ends_in_ascii(jis):
    at = jis.rfind(b"\x1b")
    return at < 0 or jis[at:at + 3] == b"\x1b(B"


def read_back(data, codec):
    try:
        return codecs.decode(data, codec)
    except UnicodeDecodeError:
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mojiconv", nargs="+")
    parser.add_argument("--man", default="/usr/share/man/ja")
    parser.add_argument("--show", type=int, default=3)
    args = parser.parse_args()
    lines = [line for line in japanese_lines(args.man) if holds(line, "iso2022_jp")]
    if not lines:
        sys.exit(f"no Japanese lines under {args.man} (install manpages-ja)")
    sets = {
        "as written": lines,
        "katakana half-width": [half_width(line) for line in lines if half_width(line) != line],
    }
    print(f"{len(lines)} distinct lines of Japanese that ISO-2022-JP holds, from {args.man}")
    print(f"{'mojiconv':<28} {'lines':<20} {'JIS read back':>14} {'ends in ASCII':>14} "
          f"{'EUC read back':>14}")
    for mojiconv in args.mojiconv:
        for name, texts in sets.items():
            jis = encode(mojiconv, "--jis", texts)
            euc = encode(mojiconv, "--euc", texts)
            n = len(texts)
            jis_ok = sum(read_back(b, "iso2022_jp") == full_width(t) for b, t in zip(jis, texts))
            ascii_end = sum(ends_in_ascii(b) for b in jis)
            euc_ok = sum(read_back(b, "euc_jp") == t for b, t in zip(euc, texts))
            print(f"{mojiconv:<28} {name + ' (' + str(n) + ')':<20} {100 * jis_ok / n:13.2f}% "
                  f"{100 * ascii_end / n:13.2f}% {100 * euc_ok / n:13.2f}%")
            shown = 0
            for b, t in zip(jis, texts):
                if read_back(b, "iso2022_jp") != full_width(t) and shown < args.show:
                    print("   JIS not read back:", t, "->", read_back(b, "iso2022_jp"))
                    shown += 1
    escapes(args.mojiconv, lines, args.show)


def escapes(mojiconvs, lines, show):
    jis = [line.encode("iso2022_jp") for line in lines]
    intact = b"\n".join(jis) + b"\n"
    stripped = intact.replace(b"\x1b", b"")
    print(f"{'mojiconv add-escapes':<40} {'intact unchanged':>18} {'stripped restored':>18}")
    for mojiconv in mojiconvs:
        def run(data):
            done = subprocess.run([mojiconv, "add-escapes"], input=data, capture_output=True,
                                  check=True)
            return done.stdout.split(b"\n")[:-1]
        kept = run(intact)
        restored = run(stripped)
        n = len(jis)
        unchanged = sum(a == b for a, b in zip(kept, jis))
        whole = sum(a == b for a, b in zip(restored, jis))
        print(f"{mojiconv:<40} {unchanged:>9} {100 * unchanged / n:6.2f} % "
              f"{whole:>9} {100 * whole / n:6.2f} %")
        shown = 0
        for got, want in zip(restored, jis):
            if got != want and shown < show:
                print("   not restored:", want.decode("iso2022_jp"))
                shown += 1


if __name__ == "__main__":
    main()
