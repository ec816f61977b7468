#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures `mojiconv guess` against `nkf --guess` and against the truth.

    guess-vs-nkf.py MOJICONV [--samples N]

Every page of manpages-ja (/usr/share/man/ja) and every Japanese message catalog
(/usr/share/locale/ja/LC_MESSAGES/*.mo, its translations one a line), as it is and with its
katakana written half-width (the form that makes Shift_JIS and EUC-JP hard to tell apart), is
written in UTF-8, Shift_JIS (CP932), EUC-JP and ISO-2022-JP (Python's codecs, ESC ( I for
the half-width katakana; a character an encoding lacks becomes "?"), each with LF and with
CR LF line ends, and both programs guess every file.
The truth is the encoding written, or ASCII where the bytes came out as ASCII. Prints the
agreement of each program with the truth and with each other, and each class of
disagreement (truth, mojiconv, nkf) with its count and a few of its sources.
"""
import collections
import gzip
import importlib.util
import os
import subprocess
import sys
import tempfile
import unicodedata

MAN = "/usr/share/man/ja"
CATALOGS = "/usr/share/locale/ja/LC_MESSAGES"
ENCODINGS = [("UTF-8", "utf-8"), ("Shift_JIS", "cp932"), ("EUC-JP", "euc_jp"),
             ("ISO-2022-JP", "iso2022_jp_ext")]
ENDS = [("LF", "\n"), ("CRLF", "\r\n")]
# nkf's names for what mojiconv calls by the names on the left.
NKF_NAMES = {"CP932": "Shift_JIS", "Shift_JIS": "Shift_JIS", "EUC-JP": "EUC-JP",
             "eucJP-ms": "EUC-JP", "EUCJP-MS": "EUC-JP", "CP51932": "EUC-JP", "ISO-2022-JP": "ISO-2022-JP",
             "UTF-8": "UTF-8", "ASCII": "ASCII", "BINARY": "binary"}
NKF_ENDS = {"LF": "LF", "CRLF": "CRLF", "CR": "CR", "MIXED NL": "mixed"}


def corpus_module():
    """scripts/repair-corpus.py, for its catalog reader and its half-width katakana."""
    here = os.path.dirname(os.path.abspath(__file__))
    module_source = importlib.util.spec_from_file_location("corpus", os.path.join(here, "repair-corpus.py"))
    corpus = importlib.util.module_from_spec(module_source)
    module_source.loader.exec_module(corpus)
    return corpus


CORPUS = corpus_module()


def half_width(text):
    # The corpus's conversion works on the decomposed text: composed again, a hiragana keeps
    # its voicing mark.
    return unicodedata.normalize("NFC", CORPUS.half_width_katakana(text))


def sources():
    """(label, text) of every page and catalog."""
    for root, _, files in sorted(os.walk(MAN)):
        for name in sorted(files):
            path = os.path.join(root, name)
            opener = gzip.open if name.endswith(".gz") else open
            try:
                with opener(path, "rb") as f:
                    text = f.read().decode("utf-8")
            except (OSError, UnicodeDecodeError):
                continue
            yield path, text
    texts_of = CORPUS.catalog_texts
    for name in sorted(os.listdir(CATALOGS)):
        if name.endswith(".mo"):
            path = os.path.join(CATALOGS, name)
            yield path, "\n".join(texts_of(path)) + "\n"


def guesses(command, paths):
    """{path: (encoding, ends)} from lines "PATH: ENCODING (ENDS)"."""
    found = {}
    for start in range(0, len(paths), 400):
        batch = paths[start:start + 400]
        out = subprocess.run(command + batch, stdout=subprocess.PIPE, check=False).stdout
        for line in out.decode("utf-8", "replace").splitlines():
            path, _, rest = line.rpartition(": ")
            encoding, _, ends = rest.partition(" (")
            found[path] = (encoding, ends.rstrip(")"))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    mojiconv = sys.argv[1]
    samples = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == "--samples" else 3
    with tempfile.TemporaryDirectory() as tmp:
        truth, origin = {}, {}
        variants = ((label + form, convert(text)) for label, text in sources()
                    for form, convert in (("", lambda t: t), (" half-width", half_width)))
        for i, (label, text) in enumerate(variants):
            text = text.replace("\r\n", "\n")
            for name, codec in ENCODINGS:
                for ends, mark in ENDS:
                    data = text.replace("\n", mark).encode(codec, "replace")
                    path = os.path.join(tmp, "%05d.%s.%s" % (i, codec, ends))
                    with open(path, "wb") as f:
                        f.write(data)
                    plain = all(b < 0x80 for b in data) and b"\x1b" not in data
                    truth[path] = ("ASCII" if plain else name, ends if mark in text.replace("\n", mark) else "")
                    origin[path] = label
        paths = sorted(truth)
        ours = guesses([mojiconv, "guess"], paths)
        theirs = {p: (NKF_NAMES.get(e, e), NKF_ENDS.get(n, n))
                  for p, (e, n) in guesses(["nkf", "--guess"], paths).items()}
        total = len(paths)
        agree = collections.Counter()
        classes = collections.defaultdict(list)
        for p in paths:
            t, o, n = truth[p][0], ours.get(p, ("?", ""))[0], theirs.get(p, ("?", ""))[0]
            agree["mojiconv = truth"] += o == t
            agree["nkf = truth"] += n == t
            agree["mojiconv = nkf"] += o == n
            agree["line ends: mojiconv = truth"] += ours.get(p, ("", ""))[1] == truth[p][1]
            agree["line ends: mojiconv = nkf"] += ours.get(p, ("", ""))[1] == theirs.get(p, ("", ""))[1]
            if not o == t == n:
                classes[(t, o, n)].append(p)
        print("%d files from %d texts (each source as it is and half-width), each in %d "
              "encodings and %d line ends\n" %
              (total, total // (len(ENCODINGS) * len(ENDS)), len(ENCODINGS), len(ENDS)))
        print("| agreement | files | share |\n|---|---|---|")
        for key, count in agree.items():
            print("| %s | %d | %.2f %% |" % (key, count, 100.0 * count / total))
        print("\n| truth | mojiconv | nkf | files | sources (a few) |\n|---|---|---|---|---|")
        for (t, o, n), members in sorted(classes.items(), key=lambda kv: -len(kv[1])):
            shown = ", ".join(sorted({os.path.basename(origin[p]) + " " + p.rsplit(".", 2)[1]
                                      for p in members})[:samples])
            print("| %s | %s | %s | %d | %s |" % (t, o, n, len(members), shown))


if __name__ == "__main__":
    main()
