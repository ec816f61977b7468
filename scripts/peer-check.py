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

usage: scripts/peer-check.py [--mojiconv build/cli/mojiconv] [--per-source N] [--seed S]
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
        texts = []
        for _ in range(n):
            line = rng.choice(lines)
            # short: the line cut to 10..40 UTF-8 bytes at a character boundary
            limit = rng.randint(10, 40)
            short = ""
            for ch in line:
                if len((short + ch).encode("cp932", "replace")) > limit:
                    break
                short += ch
            texts.append(("short", short.strip() or line[:8]))
            start = rng.randrange(len(lines))
            texts.append(("long", "\n".join(lines[start:start + 40]) + "\n"))
        srcs[name] = texts
    return srcs


def forms(text):
    """(variant, text) pairs: plain, half-width katakana, extensions."""
    yield "plain", text
    half = to_half(text)
    if half != text:
        yield "half-width", half
    mid = len(text) // 2
    yield "extensions", text[:mid] + EXTENSIONS[len(text) % len(EXTENSIONS)] + text[mid:]


def encode_as(text, enc):
    """The bytes a real file of text holds in enc, and the text they stand for, or None."""
    if enc == "cp932":
        t = "".join(CP932_FORM.get(c, c) for c in text)
    elif enc == "utf-8":
        t = text
    else:
        t = "".join(JIS_FORM.get(c, c) for c in text)
    codec = {"iso2022_jp": "iso2022_jp_ext" if any(c in t for c in HALF.values()) else "iso2022_jp"}.get(enc, enc)
    try:
        return t.encode(codec), t
    except UnicodeEncodeError:
        return None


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
        icv = run(["iconv", "-f", ICONV[enc], "-t", "UTF-8"], data)[1]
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
            if var == "extensions":
                # Python reads no extension rows; nkf --cp932 reads them as Windows does
                t = "".join(CP932_FORM.get(c, c) for c in t)
                back = run(["nkf", "-w", "--cp932", "-J" if flag == "--jis" else "-E"], data)[1]
                ok = back == t.encode()
            else:
                try:
                    ok = data.decode(codec) == t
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
            ours[os.path.dirname(old.strip(b'"'))] = os.path.basename(new.strip(b'"'))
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mojiconv", default="build/cli/mojiconv")
    ap.add_argument("--per-source", type=int, default=60)
    ap.add_argument("--seed", type=int, default=20270104)
    ap.add_argument("--faults", help="write the failing cases here")
    a = ap.parse_args()
    for tool in ("nkf", "iconv", "uchardet", "convmv"):
        if not shutil.which(tool):
            sys.exit(f"peer-check: {tool} is not installed")
    moji = os.path.abspath(a.mojiconv)
    rng = random.Random(a.seed)
    srcs = japanese_sources(a.per_source, rng)
    cases, encode_items, plain = [], [], []
    for name, texts in srcs.items():
        for length, text in texts:
            plain.append(text)
            for var, t in forms(text):
                encode_items.append((var, t))
                for enc in ("cp932", "euc_jp", "iso2022_jp", "utf-8"):
                    if var == "extensions" and enc in ("euc_jp", "iso2022_jp"):
                        continue
                    for eol in ("lf", "crlf"):
                        tt = t.replace("\n", "\r\n") if eol == "crlf" else t
                        e = encode_as(tt, enc)
                        if e:
                            cases.append((name, enc, eol, var, length, e[0], e[1]))
    print(f"## Accuracy against peers (seed {a.seed}, {a.per_source} lines a source)\n")
    print(f"{len(plain)} texts from mecab-ipadic, kanjidic and anthy's zipcode.t; {len(cases)} files.")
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
    if a.faults:
        with open(a.faults, "w") as f:
            for k, v in faults.items():
                f.write(f"== {k}: {len(v)}\n")
                for x in v[:200]:
                    f.write(repr(x)[:600] + "\n")


if __name__ == "__main__":
    main()
