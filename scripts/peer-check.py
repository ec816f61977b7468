#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Accuracy of mojiconv against its peers on Japanese text the tests do not hold.

Sources (Debian 12 packages): mecab-ipadic's CSV dictionaries (EUC-JP), kanjidic
(EUC-JP), anthy-common's zipcode.t (UTF-8) for Japanese; the translated manual
pages under /usr/share/man/<lang>/ for clean text in other languages.

Each Japanese text is written in Shift_JIS (cp932), EUC-JP, ISO-2022-JP and UTF-8,
with LF and CR LF, short (10-40 bytes) and long, plain, with its katakana
half-width, and with NEC/IBM extension characters; then decode, encode, guess,
mime-decode, repair and names are checked beside nkf, iconv, uchardet, Python's
codecs and email package, and convmv.

With --sources debian the texts come instead from Debian's Japanese translation catalogs,
debian-reference-ja, manpages-ja, naist-jdic and SKK-JISYO.M and .edict; every text is also
written with a JIS X 0212 kanji (of SKK-JISYO.JIS3_4) and in ISO-2022-JP with ESC ( J, and
classify, the raw filters, mail programs' header blocks, mime-encode and lookup are checked
too.

usage: scripts/peer-check.py [--mojiconv build/cli/mojiconv] [--per-source N] [--seed S]
                             [--sources dictionaries|debian] [--faults FILE]
Prints markdown tables; needs nkf, iconv, uchardet and convmv on PATH.
"""

import argparse
import concurrent.futures as cf
import email.charset
import email.header
import email.policy
import email.parser
import glob
import gzip
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

# Characters cp932 and the JIS/EUC readers map differently for the same code.
CP932_FORM = {"\u301c": "\uff5e", "\u2016": "\u2225", "\u2212": "\uff0d",
              "\u00a2": "\uffe0", "\u00a3": "\uffe1", "\u00ac": "\uffe2"}
JIS_FORM = {v: k for k, v in CP932_FORM.items()}
EXTENSIONS = "①②⑩Ⅱ㈱№㍉∵髙﨑德昮"


def half_width_map():
    """Full-width katakana (and voiced ones) to their half-width spelling."""
    singles = {}
    for cp in range(0xFF61, 0xFFA0):
        ch = chr(cp)
        singles.setdefault(unicodedata.normalize("NFKC", ch), ch)
    out = dict(singles)
    for base in [chr(c) for c in range(0xFF66, 0xFF9E)]:
        for mark in "\uff9e\uff9f":
            full = unicodedata.normalize("NFKC", base + mark)
            if len(full) == 1:
                out.setdefault(full, base + mark)
    return {k: v for k, v in out.items() if "\u30a1" <= k <= "\u30fc" or k in "。「」、・"}


HALF = half_width_map()


def to_half(text):
    return "".join(HALF.get(c, c) for c in text)


def read_lines(path, enc):
    with open(path, "rb") as f:
        return [l for l in f.read().decode(enc).split("\n") if l.strip() and not l.startswith(("#", ";"))]


def japanese_sources(n, rng):
    srcs = {}
    ipadic = []
    for p in sorted(glob.glob("/usr/share/mecab/dic/ipadic/*.csv")):
        ipadic += read_lines(p, "euc_jp")
    kanjidic = read_lines("/usr/share/edict/kanjidic", "euc_jp")
    zipcode = read_lines("/usr/share/anthy/zipcode.t", "utf-8")
    for name, lines in (("ipadic", ipadic), ("kanjidic", kanjidic), ("zipcode", zipcode)):
        srcs[name] = sample_texts(lines, n, rng)
    return srcs


def sample_texts(lines, n, rng):
    """n short texts (a line cut to 10..40 bytes at a character boundary) and n of 40 lines."""
    texts = []
    for _ in range(n):
        line = rng.choice(lines)
        limit = rng.randint(10, 40)
        short = ""
        for ch in line:
            if len((short + ch).encode("cp932", "replace")) > limit:
                break
            short += ch
        texts.append(("short", short.strip() or line[:8]))
        start = rng.randrange(len(lines))
        texts.append(("long", "\n".join(lines[start:start + 40]) + "\n"))
    return texts


def japanese(line):
    return any("\u3040" <= c <= "\u9fff" or "\uff61" <= c <= "\uff9f" for c in line)


def catalog_lines():
    """The Japanese lines of the translations in the .mo catalogs of Debian's packages and LibreOffice."""
    import gettext
    out = []
    paths = sorted(glob.glob("/usr/share/locale/ja/LC_MESSAGES/*.mo") +
                   glob.glob("/usr/lib/libreoffice/program/resource/ja/LC_MESSAGES/*.mo"))
    for p in paths:
        try:
            with open(p, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
        except (OSError, UnicodeDecodeError):
            continue
        for key in sorted(catalog, key=repr):
            if key:
                out += [l for l in catalog[key].split("\n") if japanese(l)]
    return out


def reference_lines():
    """The Japanese lines of debian-reference-ja's HTML, tags taken out."""
    import html
    out = []
    for p in sorted(glob.glob("/usr/share/debian-reference/*.ja.html")):
        with open(p, encoding="utf-8") as f:
            text = html.unescape(re.sub(r"<[^>]*>", "", f.read()))
        out += [l.strip() for l in text.split("\n") if japanese(l)]
    return out


def manual_lines():
    """The Japanese text lines of manpages-ja (its troff requests left out)."""
    out = []
    for p in sorted(glob.glob("/usr/share/man/ja/man*/*.gz")):
        try:
            text = gzip.open(p).read().decode("utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        out += [l for l in text.split("\n") if japanese(l) and not l.startswith((".", "'"))]
    return out


X0212 = None


def jisx0212_chars():
    """Kanji of SKK-JISYO.JIS3_4 that EUC-JP holds only in JIS X 0212 (SS3) and cp932 lacks."""
    global X0212
    if X0212 is None:
        with open("/usr/share/skk/SKK-JISYO.JIS3_4", "rb") as f:
            text = f.read().decode("euc_jis_2004")
        X0212 = []
        for c in sorted({c for c in text if "\u4e00" <= c <= "\u9fff"}):
            try:
                c.encode("cp932")
                continue
            except UnicodeEncodeError:
                pass
            try:
                if c.encode("euc_jp")[0] == 0x8F:
                    X0212.append(c)
            except UnicodeEncodeError:
                pass
    return X0212


def debian_sources(n, rng):
    """Texts from catalogs, debian-reference-ja, manpages-ja, naist-jdic and SKK's M and edict."""
    naist = read_lines("/usr/share/chasen/dic/naist-jdic/naist-jdic.dic", "euc_jp")
    skk = read_lines("/usr/share/skk/SKK-JISYO.M", "euc_jp") + read_lines("/usr/share/skk/SKK-JISYO.edict", "euc_jp")
    srcs = {}
    for name, lines in (("catalogs", catalog_lines()), ("debian-reference", reference_lines()),
                        ("manpages-ja", manual_lines()), ("naist-jdic", naist), ("skk", skk)):
        srcs[name] = sample_texts(lines, n, rng)
    return srcs


def forms(text, more=False):
    """(variant, text) pairs: plain, half-width katakana, extensions; with more, also a
    JIS X 0212 kanji put in and the text in ISO-2022-JP with ESC ( J for its ASCII."""
    yield "plain", text
    half = to_half(text)
    if half != text:
        yield "half-width", half
    mid = len(text) // 2
    yield "extensions", text[:mid] + EXTENSIONS[len(text) % len(EXTENSIONS)] + text[mid:]
    if more:
        x = jisx0212_chars()
        yield "JIS X 0212", text[:mid] + x[len(text) % len(x)] + text[mid:]
        if "\\" not in text and "~" not in text:
            yield "ESC ( J", text


# The encodings each form is written in.
FORM_ENCODINGS = {"extensions": ("cp932", "utf-8"), "JIS X 0212": ("euc_jp", "iso2022_jp", "utf-8"),
                  "ESC ( J": ("iso2022_jp",)}


def encode_as(text, enc, var="plain"):
    """The bytes a real file of text holds in enc, and the text they stand for, or None."""
    if enc == "cp932":
        t = "".join(CP932_FORM.get(c, c) for c in text)
    elif enc == "utf-8":
        t = text
    else:
        t = "".join(JIS_FORM.get(c, c) for c in text)
    codec = {"iso2022_jp": "iso2022_jp_ext" if any(c in t for c in HALF.values()) else "iso2022_jp"}.get(enc, enc)
    if var == "JIS X 0212" and enc == "iso2022_jp":
        codec = "iso2022_jp_1"
    try:
        data = t.encode(codec)
    except UnicodeEncodeError:
        return None
    if var == "ESC ( J":
        # JIS-Roman in place of ASCII (RFC 1468 allows both); the text has no \\ or ~
        data = data.replace(b"\x1b(B", b"\x1b(J")
    return data, t


def run(argv, data=None):
    p = subprocess.run(argv, input=data, capture_output=True)
    return p.returncode, p.stdout, p.stderr


ICONV = {"cp932": "CP932", "euc_jp": "EUC-JP", "iso2022_jp": "ISO-2022-JP-3", "utf-8": "UTF-8"}
GUESS_NAME = {"cp932": "Shift_JIS", "euc_jp": "EUC-JP", "iso2022_jp": "ISO-2022-JP", "utf-8": "UTF-8"}


def pct(a, b):
    return f"{a}/{b} ({100.0 * a / b:.1f} %)" if b else "-"


def check_decode(moji, cases):
    """cases: (source, enc, eol, variant, length, bytes, expected)."""
    def one(c):
        _, enc, _, _, _, data, want = c
        got = run([moji, "decode"], data)[1]
        nkf = run(["nkf", "-w", "-x", "--cp932" if enc == "cp932" else "-m0"], data)[1]
        icv = run(["iconv", "-f", "ISO-2022-JP-2" if c[3] == "JIS X 0212" and enc == "iso2022_jp" else ICONV[enc],
                   "-t", "UTF-8"], data)[1]
        w = want.encode()
        return c, got == w, nkf == w, icv == w, got
    rows, faults = {}, []
    with cf.ThreadPoolExecutor(8) as ex:
        for c, m, n, i, got in ex.map(one, cases):
            key = (c[1], c[3])
            r = rows.setdefault(key, [0, 0, 0, 0])
            r[0] += 1; r[1] += m; r[2] += n; r[3] += i
            if not m:
                faults.append((c, got))
    print("\n### decode: output equal to the text\n")
    print("| encoding | form | texts | mojiconv decode | nkf -w -x | iconv (told the encoding) |")
    print("|---|---|---|---|---|---|")
    for (enc, var), (t, m, n, i) in sorted(rows.items()):
        print(f"| {GUESS_NAME[enc]} | {var} | {t} | {pct(m, t)} | {pct(n, t)} | {pct(i, t)} |")
    return faults


def check_encode(moji, texts):
    def one(item):
        var, text = item
        out = {}
        for flag, codec in (("--jis", "iso2022_jp"), ("--euc", "euc_jp")):
            rc, data, err = run([moji, "encode", flag], text.encode())
            t = "".join(JIS_FORM.get(c, c) for c in text)
            if flag == "--jis":
                t = re.sub("[\uff61-\uff9f]+", lambda m: unicodedata.normalize("NFKC", m.group(0)), t)
                t = t.replace("\u3099", "\u309b").replace("\u309a", "\u309c")
            # JIS X 0208 0x213D is U+2014 to some tables, U+2015 to CP932's and Python's
            if var == "extensions":
                # Python reads no extension rows; nkf --cp932 reads them as Windows does
                t = "".join(CP932_FORM.get(c, c) for c in t)
                t = t.replace("\u2014", "\u2015").encode("cp932", "replace").decode("cp932")
                back = run(["nkf", "-w", "--cp932", "-J" if flag == "--jis" else "-E"], data)[1]
                ok = back == t.encode()
            else:
                # a character the target lacks (–, and JIS X 0212 in ISO-2022-JP) is written as "?"
                t = t.replace("\u2014", "\u2015").encode(codec, "replace").decode(codec)
                try:
                    ok = data.decode(codec).replace("\u2014", "\u2015") == t
                except UnicodeDecodeError:
                    ok = False
            # every line that leaves ASCII comes back to it by ESC ( B before its end
            ends = all(l.rfind(b"\x1b(B") == l.rfind(b"\x1b") for l in data.split(b"\n"))
            out[flag] = (ok, ends, rc, text, data)
        return var, out
    rows, faults = {}, []
    with cf.ThreadPoolExecutor(8) as ex:
        for var, out in ex.map(one, texts):
            for flag, (ok, ends, rc, text, data) in out.items():
                r = rows.setdefault((flag, var), [0, 0, 0])
                r[0] += 1; r[1] += ok; r[2] += ends
                if not ok:
                    faults.append((flag, text, data))
    print("\n### encode: read back by Python (iso2022_jp, euc_jp; with extensions nkf --cp932)\n")
    if any(var == "JIS X 0212" for var, _ in texts):
        print("(Right is a character the target lacks written as \"?\": JIS X 0212 with --jis, which ISO-2022-JP"
              " lacks, not with --euc, which EUC-JP holds in its code set 3.)\n")
    print("| command | form | texts | read back equal | JIS: every line ends in ASCII |")
    print("|---|---|---|---|---|")
    for (flag, var), (t, ok, ends) in sorted(rows.items()):
        print(f"| encode {flag} | {var} | {t} | {pct(ok, t)} | {pct(ends, t) if flag == '--jis' else '-'} |")
    return faults


def check_guess(moji, cases, tmp):
    paths, truth = [], {}
    for k, c in enumerate(cases):
        p = os.path.join(tmp, f"g{k:05d}.txt")
        with open(p, "wb") as f:
            f.write(c[5])
        paths.append(p)
        ascii_only = all(b < 0x80 for b in c[5]) and b"\x1b" not in c[5]
        truth[p] = ("ASCII" if ascii_only else GUESS_NAME[c[1]], c)

    def parse(out):
        res = {}
        for line in out.decode("utf-8", "replace").splitlines():
            name, _, rest = line.rpartition(": ")
            res[name] = rest
        return res
    ours, nkf, uch = {}, {}, {}
    for i in range(0, len(paths), 400):
        chunk = paths[i:i + 400]
        ours.update(parse(run([moji, "guess"] + chunk)[1]))
        nkf.update(parse(run(["nkf", "--guess"] + chunk)[1]))
        uch.update(parse(run(["uchardet"] + chunk)[1]))
    uname = {"SHIFT_JIS": "Shift_JIS", "EUC-JP": "EUC-JP", "ISO-2022-JP": "ISO-2022-JP", "UTF-8": "UTF-8",
             "ASCII": "ASCII", "WINDOWS-1252": "?", "ISO-8859-1": "?"}
    rows, faults = {}, []
    for p in paths:
        want, c = truth[p]
        o = ours.get(p, "").split(" (")[0]
        n = nkf.get(p, "").split(" (")[0].replace("CP932", "Shift_JIS").replace("SHIFT_JIS", "Shift_JIS")
        u = uname.get(uch.get(p, "").strip().upper(), uch.get(p, "").strip())
        eol_ok = ("CRLF" in ours.get(p, "")) == (c[2] == "crlf") or "(" not in ours.get(p, "")
        key = (want, c[3], c[4])
        r = rows.setdefault(key, [0, 0, 0, 0, 0])
        r[0] += 1; r[1] += o == want; r[2] += eol_ok; r[3] += n == want; r[4] += u == want
        if o != want:
            faults.append((p, want, ours.get(p)))
    print("\n### guess FILE...: encoding named right\n")
    print("| truth | form | length | files | mojiconv guess | line ends right | nkf --guess | uchardet |")
    print("|---|---|---|---|---|---|---|---|")
    for (w, var, ln), (t, o, e, n, u) in sorted(rows.items()):
        print(f"| {w} | {var} | {ln} | {t} | {pct(o, t)} | {pct(e, t)} | {pct(n, t)} | {pct(u, t)} |")
    return faults


def check_mime(moji, texts):
    def header(text, cs, enc):
        c = email.charset.Charset(cs)
        c.header_encoding = enc
        c.body_encoding = None
        return "Subject: " + email.header.Header(text, c, header_name="Subject").encode()

    def one(item):
        text, cs, encname = item
        try:
            h = header(text, cs, email.charset.BASE64 if encname == "B" else email.charset.QP)
        except (UnicodeEncodeError, LookupError):
            return None
        rc, out, _ = run([moji, "mime-decode"], (h + "\n").encode())
        py = str(email.header.make_header(email.header.decode_header(h[len("Subject: "):])))
        pol = email.parser.Parser(policy=email.policy.default).parsestr(h + "\n\n")["Subject"]
        want = "Subject: " + text
        return (cs, encname), out.decode("utf-8", "replace").rstrip("\n") == want, "Subject: " + py == want, \
            "Subject: " + str(pol) == want, h, out, rc
    items = []
    for t in texts:
        for cs in ("iso-2022-jp", "utf-8", "shift_jis", "euc-jp"):
            for e in ("B", "Q"):
                items.append((t, cs, e))
    rows, faults = {}, []
    with cf.ThreadPoolExecutor(8) as ex:
        for res in ex.map(one, items):
            if res is None:
                continue
            key, m, p, q, h, out, rc = res
            r = rows.setdefault(key, [0, 0, 0, 0])
            r[0] += 1; r[1] += m; r[2] += p; r[3] += q
            if not m:
                faults.append((h, out, rc))
    print("\n### mime-decode of headers made by Python's email.header.Header\n")
    print("| charset | encoding | headers | mojiconv mime-decode | decode_header + make_header | email.policy.default |")
    print("|---|---|---|---|---|---|")
    for (cs, e), (t, m, p, q) in sorted(rows.items()):
        print(f"| {cs} | {e} | {t} | {pct(m, t)} | {pct(p, t)} | {pct(q, t)} |")
    return faults


def cp1252_windows(b):
    """Windows' cp1252 reading: the five holes become U+0081 and the like."""
    return "".join(bytes([x]).decode("cp1252") if x not in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else chr(x) for x in b)


MOJIBAKE = {
    "Shift_JIS read as Windows-1252": lambda t: cp1252_windows(t.encode("cp932")),
    "Shift_JIS read as Latin-1": lambda t: t.encode("cp932").decode("latin-1"),
    "UTF-8 read as Windows-1252": lambda t: cp1252_windows(t.encode("utf-8")),
    "UTF-8 read as CP932": lambda t: t.encode("utf-8").decode("cp932"),
    "EUC-JP read as Windows-1252": lambda t: cp1252_windows(t.encode("euc_jp")),
    "EUC-JP read as CP932": lambda t: t.encode("euc_jp").decode("cp932"),
    "UTF-8 read as CP437": lambda t: t.encode("utf-8").decode("cp437"),
}


def check_repair(moji, texts, clean):
    def one(item):
        kind, text = item
        try:
            bad = MOJIBAKE[kind](text)
        except (UnicodeEncodeError, UnicodeDecodeError):
            return None
        rc, out, _ = run([moji, "repair"], bad.encode())
        return kind, out.decode("utf-8", "replace") == text, text, bad, out, out != bad.encode()
    rows, faults = {}, []
    items = [(k, t) for t in texts for k in MOJIBAKE]
    with cf.ThreadPoolExecutor(8) as ex:
        for res in ex.map(one, items):
            if res is None:
                continue
            kind, ok, text, bad, out, changed_ = res
            r = rows.setdefault(kind, [0, 0, 0])
            r[0] += 1; r[1] += ok; r[2] += changed_ and not ok
            if not ok:
                faults.append((kind, text, out))

    def clean_one(item):
        lang, text = item
        rc, out, _ = run([moji, "repair"], text.encode())
        return lang, out == text.encode(), text, out
    changed, ctot = [], 0
    with cf.ThreadPoolExecutor(8) as ex:
        for lang, same, text, out in ex.map(clean_one, clean):
            ctot += 1
            if not same:
                changed.append((lang, text, out.decode("utf-8", "replace")))
    print("\n### repair of mojibake made with Python\n")
    print("| mojibake | texts | repaired to the text | changed to another text |")
    print("|---|---|---|---|")
    for kind, (t, ok, wrong) in sorted(rows.items()):
        print(f"| {kind} | {t} | {pct(ok, t)} | {pct(wrong, t)} |")
    langs = len({lang for lang, _ in clean if not lang.startswith("ja")})
    print(f"\nClean texts (the Japanese ones as they are and with their katakana half-width, and"
          f" translated manual pages in {langs} other languages): {len(changed)} of {ctot} changed.")
    return faults, changed


def clean_sources(n, rng):
    out = []
    for lang in ("ca", "cs", "da", "de", "es", "fi", "fr", "hr", "hu", "id", "it", "nl", "pl", "pt", "pt_BR",
                 "ro", "ru", "sl", "sr", "sv", "tr", "uk", "ko", "zh_CN", "zh_TW"):
        pages = sorted(glob.glob(f"/usr/share/man/{lang}/man*/*.gz"))
        if not pages:
            continue
        for p in rng.sample(pages, min(len(pages), 6)):
            try:
                text = gzip.open(p).read().decode("utf-8")
            except (UnicodeDecodeError, OSError):
                continue
            paras = [l for l in text.split("\n") if len(l) > 20 and not l.startswith((".", "'", "\\"))
                     and any(ord(c) > 127 for c in l)]
            for l in rng.sample(paras, min(len(paras), n)):
                out.append((lang, l + "\n"))
    return out


def check_names(moji, texts, tmp):
    root = os.path.join(tmp, "names")
    os.makedirs(root)
    want = {}
    k = 0
    for text in texts:
        name = re.sub(r"[/\x00\n]", "_", text.split("\n")[0])[:30].strip() or "x"
        for kind in ("cp932", "euc_jp", "sjis-as-cp1252", "utf8-as-cp1252"):
            try:
                if kind == "cp932":
                    raw = name.encode("cp932")
                elif kind == "euc_jp":
                    raw = name.encode("euc_jp")
                elif kind == "sjis-as-cp1252":
                    raw = cp1252_windows(name.encode("cp932")).encode()
                else:
                    raw = cp1252_windows(name.encode("utf-8")).encode()
            except UnicodeEncodeError:
                continue
            if raw == name.encode():
                continue
            d = os.path.join(root.encode(), f"d{k:04d}".encode())
            os.makedirs(d)
            with open(os.path.join(d, raw + b".txt"), "wb"):
                pass
            want[d] = (kind, name, raw)
            k += 1
    _, out, err = run([moji, "names", "-r", root])
    _, cout, _ = run(["convmv", "-f", "cp932", "-t", "utf8", "-r", root])
    ours = {}
    for line in out.split(b"\n"):
        if b" -> " in line:
            old, _, new = line.partition(b" -> ")
            new = re.sub(rb"\\x([0-9A-F]{2})", lambda m: bytes([int(m.group(1), 16)]), new.strip(b'"'))
            ours[os.path.dirname(old.strip(b'"'))] = os.path.basename(new)
    conv = {}
    for line in cout.split(b"\n"):
        m = re.match(rb'mv "(.*)"\s+"(.*)"', line.strip())
        if m:
            conv[os.path.dirname(m.group(1))] = os.path.basename(m.group(2))
    rows, faults = {}, []
    for d, (kind, name, raw) in want.items():
        target = (name + ".txt").encode()
        o = ours.get(d) == target
        c = conv.get(d) == target
        r = rows.setdefault(kind, [0, 0, 0, 0, 0])
        r[0] += 1; r[1] += o; r[2] += c
        r[3] += d in ours and not o
        r[4] += d in conv and not c
        if not o:
            faults.append((kind, name, raw, ours.get(d)))
    print("\n### names -r (dry run) against convmv -f cp932 -t utf8 -r\n")
    print("| name's bytes | names | mojiconv names right | mojiconv names wrong | convmv right | convmv wrong |")
    print("|---|---|---|---|---|---|")
    for kind, (t, o, c, ow, cw) in sorted(rows.items()):
        print(f"| {kind} | {t} | {pct(o, t)} | {pct(ow, t)} | {pct(c, t)} | {pct(cw, t)} |")
    return faults


KIND = {"cp932": "4 ShiftJis", "euc_jp": "5 Euc", "iso2022_jp": "2 Jis"}


def check_classify(moji, cases):
    """classify against the kind each file was written in; 6 (Shift_JIS or EUC) counted apart."""
    def one(c):
        out = run([moji, "classify"], c[5])[1].decode().strip()
        ascii_only = all(b < 0x80 for b in c[5]) and b"\x1b" not in c[5]
        return c, out, "7 Ascii" if ascii_only else KIND[c[1]]
    rows, faults = {}, []
    with cf.ThreadPoolExecutor(8) as ex:
        for c, out, want in ex.map(one, [c for c in cases if c[1] in KIND]):
            r = rows.setdefault((GUESS_NAME[c[1]], c[3], c[4]), [0, 0, 0])
            r[0] += 1; r[1] += out == want; r[2] += out.startswith("6 ")
            if out != want and not out.startswith("6 "):
                faults.append((c, out))
    print("\n### classify: the kind of the bytes\n")
    print("| written in | form | length | files | kind right | 6 ShiftJisOrEuc | wrong |")
    print("|---|---|---|---|---|---|---|")
    for (enc, var, ln), (t, ok, six) in sorted(rows.items()):
        print(f"| {enc} | {var} | {ln} | {t} | {pct(ok, t)} | {pct(six, t)} | {pct(t - ok - six, t)} |")
    return faults


def check_raw(moji, cases):
    """The raw filters on plain JIS X 0208 text against Python's cp932, euc_jp and iso2022_jp."""
    def jis_read(data):
        # JIS-Roman's yen sign and overline are the bytes of \\ and ~ the Shift_JIS text held
        return data.decode("iso2022_jp").replace("\u00a5", "\\").replace("\u203e", "~")

    def one(c):
        _, enc, _, var, _, data, want = c
        res = []
        if enc == "cp932":
            jis = "".join(JIS_FORM.get(ch, ch) for ch in want)
            res.append(("sjis2euc", run([moji, "sjis2euc"], data)[1] == jis.encode("euc_jp")))
            out = run([moji, "sjis2jis"], data)[1]
            try:
                res.append(("sjis2jis", jis_read(out) == jis))
            except UnicodeDecodeError:
                res.append(("sjis2jis", False))
        else:
            try:
                cp = "".join(CP932_FORM.get(ch, ch) for ch in want).encode("cp932")
            except UnicodeEncodeError:
                return c, []  # JIS X 0212 (EUC's © and the like): no Shift_JIS to compare with
            cmd = "euc2sjis" if enc == "euc_jp" else "jis2sjis"
            res.append((cmd + (" (ESC ( J)" if var == "ESC ( J" else ""), run([moji, cmd], data)[1] == cp))
        return c, res
    rows, faults = {}, []
    todo = [c for c in cases if c[1] in KIND and c[3] in ("plain", "ESC ( J")]
    with cf.ThreadPoolExecutor(8) as ex:
        for c, res in ex.map(one, todo):
            for cmd, ok in res:
                r = rows.setdefault((cmd, c[2]), [0, 0])
                r[0] += 1; r[1] += ok
                if not ok:
                    faults.append((cmd, c))
    print("\n### raw filters on plain JIS X 0208 text: bytes equal to Python's\n")
    print("| command | line ends | files | equal |")
    print("|---|---|---|---|")
    for (cmd, eol), (t, ok) in sorted(rows.items()):
        print(f"| {cmd} | {eol} | {t} | {pct(ok, t)} |")
    return faults


def encoded_words(text, charset, enc, first):
    """text as encoded words of at most 75 characters, the first with `first` characters
    of the line before it, each word whole characters and, in ISO-2022-JP, back in ASCII."""
    import email.base64mime
    import email.quoprimime
    codec = {"shift_jis": "cp932", "euc-jp": "euc_jp"}.get(charset.lower(), charset)

    def word(chunk):
        b = chunk.encode(codec)
        body = email.base64mime.body_encode(b, maxlinelen=10000).strip() if enc == "B" else \
            email.quoprimime.header_encode(b).split("?", 3)[3][:-2]
        return f"=?{charset}?{enc}?{body}?="
    words, chunk = [], ""
    for ch in text:
        limit = 75 - (first if not words else 1)
        if chunk and len(word(chunk + ch)) > limit:
            words.append(word(chunk))
            chunk = ""
        chunk += ch
    words.append(word(chunk))
    return words


def mua_headers(text, rng):
    """A header block as mail programs write one: a Subject of encoded words folded with
    CR LF and a blank, behind "Re: ", and a From whose display name is encoded. Returns the
    charset and encoding, the block, and the Subject and the name in the charset's forms."""
    charset, enc = rng.choice([("ISO-2022-JP", "B"), ("UTF-8", "B"), ("UTF-8", "Q"), ("Shift_JIS", "B"),
                               ("Shift_JIS", "Q"), ("EUC-JP", "B"), ("iso-2022-jp", "Q")])
    form = CP932_FORM if charset == "Shift_JIS" else {} if charset == "UTF-8" else JIS_FORM
    text = "".join(form.get(c, c) for c in text)
    subject = "Re: " + "\r\n ".join(encoded_words(text, charset, enc, len("Subject: Re: ")))
    name = text.split()[0][:8]
    sender = " ".join(encoded_words(name, charset, enc, len("From: "))) + " <user@example.jp>"
    block = f"Subject: {subject}\r\nFrom: {sender}\r\nTo: list@example.jp\r\n\r\nbody\r\n"
    return (charset, enc), block, "Re: " + text, name


def check_mail(moji, texts, rng):
    """mime-decode of header blocks made as mail programs write them, beside Python's parser;
    texts are (form, text)."""
    items = []
    for var, t in texts:
        t = t.strip().split("\n")[0]
        try:
            key, block, subject, name = mua_headers(t, rng)
        except (UnicodeEncodeError, IndexError):
            continue
        items.append((key + (var,), block, subject, name))

    def one(item):
        key, block, subject, name = item
        data = block.encode()
        _, out, _ = run([moji, "mime-decode"], data)
        want = f"Subject: {subject}\r\nFrom: {name} <user@example.jp>\r\nTo: list@example.jp\r\n\r\nbody\r\n"
        try:
            py = str(email.parser.BytesParser(policy=email.policy.default).parsebytes(data)["Subject"]) == subject
        except (UnicodeDecodeError, LookupError):
            py = False
        return key, out.decode("utf-8", "replace") == want, py, block, out
    rows, faults = {}, []
    with cf.ThreadPoolExecutor(8) as ex:
        for key, ok, py, block, out in ex.map(one, items):
            r = rows.setdefault(key, [0, 0, 0])
            r[0] += 1; r[1] += ok; r[2] += py
            if not ok:
                faults.append((block, out))
    print("\n### mime-decode of header blocks as mail programs write them (folded, CR LF, Re:, From)\n")
    print("| charset | encoding | form | blocks | mojiconv mime-decode: the Subject and From | "
          "email.policy.default: the Subject |")
    print("|---|---|---|---|---|---|")
    for (cs, e, var), (t, ok, py) in sorted(rows.items()):
        print(f"| {cs} | {e} | {var} | {t} | {pct(ok, t)} | {pct(py, t)} |")
    return faults


def check_mime_encode(moji, texts):
    """mime-encode --header Subject read back by Python's email package, and the line rules."""
    def one(item):
        flag, text = item
        rc, out, err = run([moji, "mime-encode", flag, "--header", "Subject"], text.encode())
        if rc != 0:
            return flag, text, "refused", out, err
        value = out.decode("ascii", "replace").rstrip("\r\n")
        back = str(email.header.make_header(email.header.decode_header(value[len("Subject: "):]
                                                                       .replace("\r\n ", " "))))
        pol = email.parser.Parser(policy=email.policy.default).parsestr(value + "\n\n")["Subject"]
        lines = value.split("\r\n")
        words = re.findall(r"=\?[^?]+\?[BQ]\?[^?]*\?=", value)
        rules = all(len(l) <= 76 for l in lines) and all(len(w) <= 75 for w in words)
        if flag == "--jis":
            rules = rules and all((b := email.header.decode_header(w)[0][0]).rfind(b"\x1b(B") == b.rfind(b"\x1b")
                                  for w in words)
        want = text if flag == "--utf8" else "".join(JIS_FORM.get(c, c) for c in text)
        if flag == "--jis":  # JIS X 0208 0x213D is U+2014 to some tables, U+2015 to others
            want, back, pol = (x.replace("\u2014", "\u2015") for x in (want, back, str(pol)))
        return flag, text, "ok" if back == want and str(pol) == want and rules else "wrong", out, err
    items = [(f, t.strip().split("\n")[0]) for t in texts for f in ("--jis", "--utf8")]
    rows, faults = {}, []
    with cf.ThreadPoolExecutor(8) as ex:
        for flag, text, res, out, err in ex.map(one, items):
            r = rows.setdefault(flag, {"ok": 0, "wrong": 0, "refused": 0})
            r[res] += 1
            if res != "ok":
                faults.append((flag, text, out, err))
    print("\n### mime-encode --header Subject read back by email.header and email.policy.default\n")
    print("| mime-encode | values | read back equal, lines <= 76, words <= 75, JIS words end in ASCII |"
          " read back otherwise | refused (told) |")
    print("|---|---|---|---|---|")
    for flag, r in sorted(rows.items()):
        t = sum(r.values())
        print(f"| {flag} | {t} | {pct(r['ok'], t)} | {pct(r['wrong'], t)} | {pct(r['refused'], t)} |")
    return faults


def check_lookup(moji, rng, tmp, n):
    """lookup in SKK-JISYO.M as shipped (scanned) and in SKK-JISYO.edict sorted by bytes (binary
    search), both EUC-JP, against the entries a byte comparison finds."""
    with open("/usr/share/skk/SKK-JISYO.edict", "rb") as f:
        edict = f.read().split(b"\n")
    head, body = edict[0], sorted(set(l for l in edict[1:] if l))
    sorted_path = os.path.join(tmp, "edict.sorted")
    with open(sorted_path, "wb") as f:
        f.write(b"\n".join([head] + body) + b"\n")
    dicts = (("SKK-JISYO.M, scanned", "/usr/share/skk/SKK-JISYO.M", ["--threshold", "100000"]),
             ("SKK-JISYO.edict sorted, binary search", sorted_path, ["--threshold", "1"]))
    rows, faults = {}, []
    for label, path, opts in dicts:
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")
        entries = [l for l in lines[1:] if l and not l.startswith(b";")]
        items = []
        for _ in range(n):
            key = rng.choice(entries).split(b" ")[0].decode("euc_jp")
            items.append(key[:rng.randint(1, max(1, len(key)))])

        def one(phrase):
            pb = phrase.encode("euc_jp")
            want = [l for l in lines[1:] if l.startswith(pb)]
            rc, out, err = run([moji, "lookup", "--dict", path + ":EUC", "--max-hits", "999"] + opts + [phrase])
            got = [l[4:] for l in out.decode("utf-8", "replace").split("\r\n") if l.startswith("D1: ")]
            # the hits come out as CP932 reads them (～ for JIS 0x2141)
            want = ["".join(CP932_FORM.get(c, c) for c in l.decode("euc_jp")) for l in want]
            return phrase, len(want), sorted(got) == sorted(want), rc, out
        with cf.ThreadPoolExecutor(8) as ex:
            for phrase, hits, ok, rc, out in ex.map(one, items):
                if hits > 999:
                    continue
                r = rows.setdefault(label, [0, 0, 0])
                r[0] += 1; r[1] += ok; r[2] += hits
                if not ok:
                    faults.append((label, phrase, hits, out[:300]))
    print("\n### lookup: the entries that begin with the phrase\n")
    print("| dictionary (EUC-JP) | phrases | hits | the same entries as a byte comparison |")
    print("|---|---|---|---|")
    for label, (t, ok, hits) in rows.items():
        print(f"| {label} | {t} | {hits} | {pct(ok, t)} |")
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mojiconv", default="build/cli/mojiconv")
    ap.add_argument("--per-source", type=int, default=60)
    ap.add_argument("--seed", type=int, default=20270104)
    ap.add_argument("--faults", help="write the failing cases here")
    ap.add_argument("--sources", choices=("dictionaries", "debian"), default="dictionaries",
                    help="dictionaries: mecab-ipadic, kanjidic, zipcode.t; debian: translation catalogs, "
                         "debian-reference-ja, manpages-ja, naist-jdic and SKK's dictionaries, with JIS X 0212 "
                         "and ESC ( J forms and the checks of classify, the raw filters, mail programs' "
                         "headers, mime-encode and lookup")
    a = ap.parse_args()
    more = a.sources == "debian"
    for tool in ("nkf", "iconv", "uchardet", "convmv"):
        if not shutil.which(tool):
            sys.exit(f"peer-check: {tool} is not installed")
    moji = os.path.abspath(a.mojiconv)
    rng = random.Random(a.seed)
    srcs = debian_sources(a.per_source, rng) if more else japanese_sources(a.per_source, rng)
    cases, encode_items, plain = [], [], []
    for name, texts in srcs.items():
        for length, text in texts:
            plain.append(text)
            for var, t in forms(text, more):
                if var != "ESC ( J":
                    encode_items.append((var, t))
                for enc in FORM_ENCODINGS.get(var, ("cp932", "euc_jp", "iso2022_jp", "utf-8")):
                    for eol in ("lf", "crlf"):
                        tt = t.replace("\n", "\r\n") if eol == "crlf" else t
                        e = encode_as(tt, enc, var)
                        if e:
                            cases.append((name, enc, eol, var, length, e[0], e[1]))
    print(f"## Accuracy against peers (seed {a.seed}, {a.per_source} lines a source)\n")
    named = "Debian's translation catalogs, debian-reference-ja, manpages-ja, naist-jdic and SKK-JISYO.M and .edict" \
        if more else "mecab-ipadic, kanjidic and anthy's zipcode.t"
    print(f"{len(plain)} texts from {named}; {len(cases)} files.")
    faults = {}
    with tempfile.TemporaryDirectory() as tmp:
        faults["decode"] = check_decode(moji, cases)
        faults["encode"] = check_encode(moji, encode_items)
        faults["guess"] = check_guess(moji, cases, tmp)
        short = [t for t in plain if "\n" not in t.strip()]
        faults["mime"] = check_mime(moji, short + [to_half(t) for t in short[:40]])
        clean = clean_sources(8, rng) + [("ja", t) for t in plain] + \
            [("ja-half-width", to_half(t)) for t in plain if to_half(t) != t]
        faults["repair"], faults["clean"] = check_repair(moji, short + [t for t in plain if "\n" in t.strip()][:40],
                                                         clean)
        faults["names"] = check_names(moji, short, tmp)
        if more:
            faults["classify"] = check_classify(moji, cases)
            faults["raw"] = check_raw(moji, cases)
            # with the extensions too, in the charsets that hold them (Shift_JIS, UTF-8)
            faults["mail"] = check_mail(moji, [("plain", t) for t in plain] +
                                        [(v, t) for p in plain for v, t in forms(p) if v == "extensions"], rng)
            faults["mime-encode"] = check_mime_encode(moji, plain)
            faults["lookup"] = check_lookup(moji, rng, tmp, a.per_source * 2)
    if a.faults:
        with open(a.faults, "w") as f:
            for k, v in faults.items():
                f.write(f"== {k}: {len(v)}\n")
                for x in v[:200]:
                    f.write(repr(x)[:600] + "\n")


if __name__ == "__main__":
    main()
