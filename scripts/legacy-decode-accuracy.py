#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How well `mojiconv decode` reads legacy Japanese text, side by side with nkf and iconv.

Real lines are taken from Japanese documents Debian installs (manpages-ja-dev sections 2
and 3, emacs's TUTORIAL.ja, the Firefox and Thunderbird language packs, LibreOffice's
Japanese catalogs, debian-faq-ja); each line with katakana is written with its katakana
half-width and encoded as Shift_JIS (CP932) and as EUC-JP. Each set is decoded one line at a
time by `mojiconv decode` (to UTF-8), by `nkf -x -w` (half-width katakana kept) and by
`iconv -f <the encoding>` (told the encoding, the yardstick), and a line counts as right when
the output is the line itself. Further sets: every character of CP932's NEC row 13, the
NEC-selected IBM rows 0xED40..0xEEFC and the IBM rows 0xFA40..0xFC4B in a sentence; EUC-JP
with JIS X 0212 (SS3) kanji; ISO-2022-JP with JIS X 0212 (ESC $ ( D), with half-width
katakana after ESC ( I and with SO/SI; and the EUC-JP of single kanji (well-formed UTF-8 too).

  scripts/legacy-decode-accuracy.py MOJICONV [--lines N] [--failures FILE]

Prints a Markdown table: per set, the lines right for mojiconv, nkf and iconv.
"""

import argparse
import glob
import gzip
import io
import re
import subprocess
import sys
import unicodedata
import zipfile

# Full-width katakana -> half-width, from Unicode's compatibility decompositions: each
# half-width letter's full-width form, and the voiced forms through their sound marks.
HALFWIDTH = {}
for cp in range(0xFF61, 0xFFA0):
    full = unicodedata.normalize("NFKC", chr(cp))
    if len(full) == 1 and "\u30A0" <= full <= "\u30FF" or full in "、。「」・ー":
        HALFWIDTH.setdefault(full, chr(cp))
for cp in range(0x30A1, 0x30FB):
    c = chr(cp)
    base = unicodedata.normalize("NFD", c)
    if c not in HALFWIDTH and len(base) == 2 and base[0] in HALFWIDTH:
        mark = {"\u3099": "\uFF9E", "\u309A": "\uFF9F"}.get(base[1])
        if mark:
            HALFWIDTH[c] = HALFWIDTH[base[0]] + mark


def halfwidth_katakana(line):
    return "".join(HALFWIDTH.get(c, c) if "\u30A0" <= c <= "\u30FF" else c for c in line)


def has_katakana(line):
    return any("\u30A1" <= c <= "\u30FA" for c in line)


def man_lines():
    for path in sorted(glob.glob("/usr/share/man/ja/man[23]/*.gz")):
        try:
            text = gzip.open(path).read().decode("utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        for line in text.splitlines():
            if not line.startswith((".", "'", "\\\"")):
                yield re.sub(r"\\f[BIRP]|\\-|\\\(..|\\&|\\e", "", line)


def tutorial_lines():
    for path in glob.glob("/usr/share/emacs/*/etc/tutorials/TUTORIAL.ja"):
        data = open(path, "rb").read()
        for codec in ("iso2022_jp", "euc_jp", "utf-8"):
            try:
                yield from data.decode(codec).splitlines()
                break
            except UnicodeDecodeError:
                continue


def langpack_lines(pattern):
    for path in glob.glob(pattern):
        with zipfile.ZipFile(path) as z:
            for name in sorted(z.namelist()):
                if name.endswith((".ftl", ".properties", ".dtd")):
                    for line in z.read(name).decode("utf-8", "replace").splitlines():
                        m = re.search(r"[=\"]\s*(.+)", line)
                        if m:
                            yield m.group(1).strip().strip('"')


def mo_lines():
    import struct

    for path in sorted(glob.glob("/usr/lib/libreoffice/program/resource/ja/LC_MESSAGES/*.mo")):
        data = open(path, "rb").read()
        magic, _, n, orig, trans = struct.unpack("<5I", data[:20])
        if magic != 0x950412DE:
            continue
        for i in range(n):
            length, offset = struct.unpack("<2I", data[trans + 8 * i : trans + 8 * i + 8])
            for s in data[offset : offset + length].split(b"\0"):
                yield s.decode("utf-8", "replace")


def faq_lines():
    for path in glob.glob("/usr/share/doc/debian/FAQ/debian-faq.ja.txt.gz"):
        yield from gzip.open(path).read().decode("utf-8", "replace").splitlines()


SOURCES = [
    ("manpages-ja-dev", man_lines),
    ("TUTORIAL.ja", tutorial_lines),
    ("firefox-esr-l10n-ja", lambda: langpack_lines("/usr/lib/firefox-esr/browser/extensions/langpack-ja*.xpi")),
    ("thunderbird-l10n-ja", lambda: langpack_lines("/usr/lib/thunderbird/extensions/langpack-ja*.xpi")),
    ("libreoffice-l10n-ja", mo_lines),
    ("debian-faq-ja", faq_lines),
]


def katakana_lines(per_source):
    """Lines with katakana, half-width, that both encodings hold (NFKC-stable, so that their
    full-width forms are the same lines), per_source from each."""
    out = []
    for _, source in SOURCES:
        seen = set()
        taken = 0
        for line in source():
            line = line.strip()
            if not has_katakana(line) or line in seen or len(line) > 200:
                continue
            seen.add(line)
            if unicodedata.normalize("NFKC", line) != line:
                continue
            half = halfwidth_katakana(line)
            try:
                half.encode("cp932")
                half.encode("euc_jp")
            except UnicodeEncodeError:
                continue
            out.append(half)
            taken += 1
            if taken == per_source:
                break
    return out


def run(argv, data):
    r = subprocess.run(argv, input=data, capture_output=True)
    return r.stdout


def decoders(mojiconv, encoding):
    iconv_name = {"utf-8": "UTF-8", "cp932": "CP932", "euc_jp": "EUC-JP", "iso2022_jp_1": "ISO-2022-JP-1",
                  "iso2022_jp_ext": "ISO-2022-JP-3", "jis_so": "ISO-2022-JP-3"}.get(encoding)
    return [
        ("mojiconv", [mojiconv, "decode"]),
        ("nkf", ["nkf", "-x", "-w"]),
        ("iconv", ["iconv", "-f", iconv_name, "-t", "UTF-8"]),
    ]


def jis_with_shift_out(text):
    """ISO-2022-JP with the half-width katakana between SO and SI (the 7-bit JIS X 0201)."""
    out = bytearray()
    for c in text:
        if "\uFF61" <= c <= "\uFF9F":
            out += b"\x0e" + bytes([ord(c) - 0xFF61 + 0x21]) + b"\x0f"
        else:
            out += c.encode("iso2022_jp")
    return bytes(out)


def measure(name, lines, encode, encoding, mojiconv, failures):
    right = {}
    for tool, argv in decoders(mojiconv, encoding):
        ok = 0
        for line in lines:
            data = encode(line)
            # Shift_JIS is read as Windows reads it (0x8160 is U+FF5E, whatever the line held).
            want = data.decode("cp932") if encoding == "cp932" else line
            got = run(argv, data).decode("utf-8", "replace")
            if got == want:
                ok += 1
            elif failures is not None and tool == "mojiconv":
                failures.write(f"{name}\t{line}\t{got}\n")
        right[tool] = ok
    return right


def cp932_rows():
    """Every character of NEC row 13, the NEC-selected IBM rows and the IBM rows, as Windows
    (and Python's cp932) decodes their bytes."""
    sets = {"NEC row 13": range(0x8740, 0x879D), "NEC-selected IBM rows": range(0xED40, 0xEEFD),
            "IBM rows": range(0xFA40, 0xFC4C)}
    out = {}
    for name, codes in sets.items():
        out[name] = []
        for code in codes:
            raw = bytes([code >> 8, code & 0xFF])
            try:
                out[name].append((raw.decode("cp932"), raw))
            except UnicodeDecodeError:
                pass
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mojiconv")
    ap.add_argument("--lines", type=int, default=100, help="lines from each source")
    ap.add_argument("--failures")
    args = ap.parse_args()
    failures = open(args.failures, "w") if args.failures else None
    lines = katakana_lines(args.lines)
    rows = []

    def add(name, texts, encode, encoding):
        r = measure(name, texts, encode, encoding, args.mojiconv, failures)
        rows.append((name, len(texts), r))

    full = [unicodedata.normalize("NFKC", line) for line in lines]
    add("UTF-8, the lines (passed through)", lines, lambda s: s.encode("utf-8"), "utf-8")
    add("Shift_JIS, the same lines full-width", full, lambda s: s.encode("cp932"), "cp932")
    add("EUC-JP, the same lines full-width", full, lambda s: s.encode("euc_jp"), "euc_jp")
    add("Shift_JIS, half-width katakana", lines, lambda s: s.encode("cp932"), "cp932")
    # The first ten bytes or so of each line, cut after a character.
    short = [_prefix(line, 10) for line in lines]
    short = [t for t in short if any(c >= "\uFF61" for c in t)]
    add("Shift_JIS, half-width katakana, 10-byte starts", short, lambda s: s.encode("cp932"), "cp932")
    add("EUC-JP, half-width katakana, 10-byte starts", [_prefix(l, 10, "euc_jp") for l in lines
        if any(c >= "\uFF61" for c in _prefix(l, 10, "euc_jp"))],
        lambda s: s.encode("euc_jp"), "euc_jp")
    add("EUC-JP, half-width katakana", lines, lambda s: s.encode("euc_jp"), "euc_jp")
    add("ISO-2022-JP, half-width katakana after ESC ( I",
        lines, lambda s: s.encode("iso2022_jp_ext"), "iso2022_jp_ext")
    add("ISO-2022-JP, half-width katakana in SO/SI", lines, jis_with_shift_out, "jis_so")
    for name, pairs in cp932_rows().items():
        # The bytes as Windows wrote them: CP932's encoder would pick another pair for some.
        raw = {"営業部の" + c + "橋です": b for c, b in pairs}
        add(f"Shift_JIS, {name}", list(raw),
            lambda s, raw=raw: "営業部の".encode("cp932") + raw[s] + "橋です".encode("cp932"),
            "cp932")
    x0212 = ["森鷗外の作品です", "鄧小平と蔣介石", "髙橋さんの﨑", "昔の字は氷と冫"]
    x0212 = [t for t in x0212 if _holds(t, "euc_jp")]
    add("EUC-JP, JIS X 0212 (SS3)", x0212, lambda s: s.encode("euc_jp"), "euc_jp")
    add("ISO-2022-JP-1, JIS X 0212 (ESC $ ( D)", [t for t in x0212 if _holds(t, "iso2022_jp_1")],
        lambda s: s.encode("iso2022_jp_1"), "iso2022_jp_1")
    singles = [c for c in "年分文名日月人大中国" if _is_utf8(c.encode("euc_jp"))]
    add("EUC-JP kanji alone that are also UTF-8", singles, lambda s: s.encode("euc_jp"), "euc_jp")
    print("| Set | lines | mojiconv decode | nkf -x -w | iconv (told) |")
    print("|---|---:|---:|---:|---:|")
    for name, n, r in rows:
        pct = lambda k: f"{r[k]} ({100.0 * r[k] / n:.1f} %)" if n else "-"
        print(f"| {name} | {n} | {pct('mojiconv')} | {pct('nkf')} | {pct('iconv')} |")


def _prefix(line, size, codec="cp932"):
    out = ""
    for c in line:
        if len((out + c).encode(codec)) > size:
            break
        out += c
    return out


def _holds(text, codec):
    try:
        text.encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def _is_utf8(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


if __name__ == "__main__":
    sys.exit(main())
