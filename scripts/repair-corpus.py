#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the texts that measure the mojibake repair, from what this machine holds.

    repair-corpus.py OUTDIR
    repair-corpus.py --kanji-frequency repair/kanji_frequency.inc [--as-recorded]
    repair-corpus.py --kanji-compounds repair/kanji_compounds.inc
    repair-corpus.py --katakana-words repair/katakana_words.inc [skk] [edict]

OUTDIR/japanese: Japanese texts (the message catalogs of installed programs, read straight
from their .mo files, and the paragraphs of Japanese documentation); OUTDIR/heldout:
Japanese texts from sources the repair's tables were not counted from (the paragraphs of
the manpages-ja pages and the Debian Reference, and the Debian Reference's sentences);
OUTDIR/clean:
texts that must come back unchanged (the catalogs of other languages, the Japanese ones as
they are, the held-out ones as they are, the Japanese ones with their katakana written
half-width, and the katakana words of SKK's dictionary and EDICT written half-width).
Records end in NUL; each is "LABEL<TAB>TEXT".

--kanji-frequency counts the Japanese catalogs, documents and manual pages of every package
installed and writes into the table's header the packages it read, with their versions;
with --as-recorded it reads only the packages the table's header names, and stops without
writing when one of them is missing or at another version, so that the table is rebuilt
byte for byte whatever else the machine has installed.
"""
import glob
import gzip
import os
import re
import struct
import subprocess
import sys
import unicodedata

LOCALE = "/usr/share/locale"
JAPANESE_DOCS = [
    "/usr/share/vim/vim90/tutor/tutor.ja.utf-8",
    "/usr/share/gnupg/help.ja.txt",
]
CLEAN_LANGUAGES = ["en@quot", "en_GB", "fr", "de", "es", "it", "pt_BR", "nl", "pl", "sv",
                   "zh_CN", "zh_TW", "ko", "ru",
                   # Latin letters with the accents CP437, CP850 and Windows-1252 also
                   # hold, and the other scripts
                   "vi", "is", "hu", "tr", "ro", "lt", "lv", "et", "cs", "sk", "sl", "hr",
                   "ca", "cy", "ga", "eo", "el", "he", "ar", "th", "hi"]


def catalog_texts(path):
    """The translations of one .mo file (plural forms split)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 28:
        return []
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    _, count, _, table = struct.unpack(order + "4I", data[4:20])
    texts = []
    for i in range(count):
        length, offset = struct.unpack(order + "2I", data[table + 8 * i:table + 8 * i + 8])
        raw = data[offset:offset + length]
        for part in raw.split(b"\0"):
            try:
                text = part.decode("utf-8")
            except UnicodeDecodeError:
                continue
            if text and not text.startswith("Project-Id-Version"):
                texts.append(text)
    return texts


def paragraphs(path):
    try:
        with open(path, encoding="utf-8") as f:
            body = f.read()
    except (OSError, UnicodeDecodeError):
        return []
    return [p.strip("\n") for p in body.split("\n\n") if p.strip()]


EDICT = "/usr/share/edict/edict"
DEBIAN_REFERENCE = "/usr/share/debian-reference/debian-reference.ja.txt.gz"


def package_files(package):
    """The files a Debian package installed; none when it is not installed."""
    result = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True,
                            check=False)
    return set(result.stdout.split()) if result.returncode == 0 else set()


def man_paragraphs(path):
    """The running text of a roff manual page: its text lines joined into paragraphs at
    every request, with font and character escapes dropped."""
    try:
        with gzip.open(path) as f:
            source = f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError):
        return []
    found, lines = [], []
    for line in source.split("\n"):
        if line.startswith((".", "'")):
            if lines:
                found.append(" ".join(lines))
            lines = []
            continue
        line = re.sub(r"\\f[BIRP]|\\f\(..|\\\(..|\\[-&e]|\\s[-+]?\d", "", line).strip()
        if line:
            lines.append(line)
    if lines:
        found.append(" ".join(lines))
    return found


def edict_headwords():
    """EDICT's Japanese headwords."""
    try:
        with open(EDICT, encoding="euc_jp", errors="ignore") as f:
            return [line.split(" ", 1)[0] for line in f if not line.startswith("\u3000")]
    except OSError:
        return []


def debian_reference_paragraphs():
    try:
        with gzip.open(DEBIAN_REFERENCE) as f:
            body = f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError):
        return []
    return [p.strip("\n") for p in body.split("\n\n") if p.strip()]


def sentences(paragraphs):
    """The sentences of the paragraphs, each up to and with its "。", wrapped lines joined:
    short texts, as mail subjects and chat lines are."""
    found = []
    for paragraph in paragraphs:
        joined = "".join(line.strip() for line in paragraph.split("\n"))
        found += [s.strip() + "。" for s in joined.split("。")[:-1] if s.strip()]
    return found


def heldout_texts(seen):
    """(label, text) for the Japanese texts of sources the tables were not made from."""
    found = []
    sources = [("ja-man:" + os.path.basename(path), man_paragraphs(path))
               for path in sorted(package_files("manpages-ja")) if path.endswith(".gz")]
    reference = debian_reference_paragraphs()
    sources.append(("ja-debian-reference", reference))
    sources.append(("ja-debian-reference sentences", sentences(reference)))
    for label, texts in sources:
        for text in texts:
            if is_japanese(text) and text not in seen:
                seen.add(text)
                found.append((label, text))
    return found


KATAKANA_WORD = re.compile("[\u30a1-\u30fc]+")


def skk_katakana_words():
    """The entries and candidates of SKK's dictionary written in katakana alone."""
    words = set()
    try:
        with open(SKK_DICTIONARY, encoding="euc_jp", errors="ignore") as f:
            for line in f:
                if not line.startswith(";") and " /" in line:
                    words.add(line.split(" /", 1)[0])
        words.update(skk_candidates())
    except OSError:
        pass
    return {w for w in words if KATAKANA_WORD.fullmatch(w)}


def edict_katakana_words():
    """EDICT's headwords written in katakana alone."""
    return {w for w in edict_headwords() if KATAKANA_WORD.fullmatch(w)}


def katakana_words():
    """(label, word) for the katakana words of SKK's dictionary and EDICT, by source."""
    skk, edict = skk_katakana_words(), edict_katakana_words()
    return ([("half-width words, both", w) for w in sorted(skk & edict)] +
            [("half-width words, SKK only", w) for w in sorted(skk - edict)] +
            [("half-width words, EDICT only", w) for w in sorted(edict - skk)])


def is_japanese(text):
    return any("\u3040" <= c <= "\u30ff" or "\u4e00" <= c <= "\u9fff" for c in text)


def half_width_katakana(text):
    """The text with its katakana written half-width, as some people type it."""
    table = {}
    for cp in range(0xFF61, 0xFFA0):
        table[unicodedata.normalize("NFKC", chr(cp))] = chr(cp)
    voiced = {"\u3099": "\uFF9E", "\u309A": "\uFF9F"}
    out = []
    for c in unicodedata.normalize("NFD", text):
        if c in voiced and out and "\uFF66" <= out[-1][-1] <= "\uFF9D":
            out.append(voiced[c])
        elif "\u30A1" <= c <= "\u30FC" and c in table:
            out.append(table[c])
        else:
            out.append(c)
    return "".join(out)


def japanese_texts(read_file=lambda path: True):
    """(label, text) for every distinct Japanese text of the catalogs and documents (those
    read_file takes)."""
    seen = set()
    found = []
    sources = [(path, catalog_texts) for path in
               sorted(glob.glob(os.path.join(LOCALE, "ja", "LC_MESSAGES", "*.mo")))]
    sources += [(path, paragraphs) for path in JAPANESE_DOCS]
    for path, read in sources:
        if not read_file(path):
            continue
        for text in read(path):
            if is_japanese(text) and text not in seen:
                seen.add(text)
                found.append(("ja:" + os.path.basename(path), text))
    return found


def owners(paths):
    """The package that installed each of the paths (dpkg -S), for those a package did."""
    found, asked = {}, set(paths)
    for start in range(0, len(paths), 500):
        result = subprocess.run(["dpkg-query", "-S"] + paths[start:start + 500],
                                capture_output=True, text=True, check=False)
        for line in result.stdout.splitlines():
            packages, _, path = line.partition(": ")
            if "," not in packages and path in asked:  # a diversion lists two
                found[path] = packages.split(":")[0]
    return found


def versions(packages):
    """The installed version of each of the packages that is installed."""
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${db:Status-Abbrev}\t${Version}\n"]
                            + sorted(packages), capture_output=True, text=True, check=False)
    found = {}
    for line in result.stdout.splitlines():
        name, status, version = line.split("\t")
        if status.startswith("ii"):
            found[name] = version
    return found


FREQUENCY_PACKAGE = re.compile(r"^//   (\S+) (\S+)$")


def recorded_packages(path):
    """The packages and versions the header of a kanji frequency table names."""
    with open(path, encoding="ascii") as f:
        return dict(m.groups() for m in map(FREQUENCY_PACKAGE.match, f) if m)


def write_kanji_frequency(path, as_recorded):
    """The repair's kanji frequency table: how often each ideograph occurs in the Japanese
    message catalogs, documents and manual pages of this machine's packages (those of
    manpages-ja aside, which the corpus holds out), as a power of two; the packages read and
    their versions in its header."""
    heldout = package_files("manpages-ja")
    pages = [page for page in sorted(glob.glob("/usr/share/man/ja/**/*.gz", recursive=True))
             if page not in heldout]
    candidates = (sorted(glob.glob(os.path.join(LOCALE, "ja", "LC_MESSAGES", "*.mo"))) +
                  [doc for doc in JAPANESE_DOCS if os.path.exists(doc)] + pages)
    owner = owners(candidates)  # files no package installed are left out: none could name them
    wanted = set(owner.values())
    if as_recorded:
        recorded = recorded_packages(path)
        if not recorded:
            sys.exit(f"repair-corpus.py: {path} names no packages to rebuild it from; "
                     "rebuild it from this machine's without --as-recorded")
        installed = versions(recorded)
        wrong = [f"{name} {version} (installed: {installed.get(name, 'none')})"
                 for name, version in sorted(recorded.items()) if installed.get(name) != version]
        if wrong:
            sys.exit("repair-corpus.py: to rebuild %s as recorded, install these versions:\n  %s"
                     % (path, "\n  ".join(wrong)))
        wanted = set(recorded)
    read_file = lambda file: owner.get(file) in wanted
    texts = [text for _, text in japanese_texts(read_file)]
    for page in pages:
        if not read_file(page):
            continue
        try:
            with gzip.open(page) as f:
                texts.append(f.read().decode("utf-8"))
        except (OSError, UnicodeDecodeError):
            continue
    counts = {}
    for text in texts:
        for c in text:
            if is_ideograph(c):
                counts[c] = counts.get(c, 0) + 1
    read = sorted(versions({owner[file] for file in candidates if read_file(file)}).items())
    with open(path + ".tmp", "w", encoding="ascii") as f:
        f.write("// Generated by scripts/repair-corpus.py --kanji-frequency: {code point, k}\n")
        f.write("// for each ideograph seen 2^k to 2^(k+1) - 1 times in the Japanese message\n")
        f.write("// catalogs, documents and manual pages of these Debian packages (manpages-ja's\n")
        f.write("// held out), which --as-recorded rebuilds it from:\n")
        for name, version in read:
            f.write(f"//   {name} {version}\n")
        for c in sorted(counts):
            f.write("{0x%04X, %d},\n" % (ord(c), min(15, counts[c].bit_length() - 1)))
    os.replace(path + ".tmp", path)


SKK_DICTIONARY = "/usr/share/skk/SKK-JISYO.L"


def skk_candidates():
    """The words of SKK's large dictionary (skkdic), annotations cut."""
    words = []
    with open(SKK_DICTIONARY, encoding="euc_jp", errors="ignore") as f:
        for line in f:
            if line.startswith(";") or " /" not in line:
                continue
            for candidate in line.split(" /", 1)[1].split("/")[:-1]:
                words.append(candidate.split(";")[0])
    return words


def is_ideograph(c):
    return "\u4e00" <= c <= "\u9fff"


def write_kanji_compounds(path):
    """The repair's table of kanji written together: every pair of ideographs that stand
    side by side in at least two words of SKK's dictionary, by first ideograph."""
    counts = {}
    for word in skk_candidates():
        for a, b in zip(word, word[1:]):
            if is_ideograph(a) and is_ideograph(b) and a != b:
                counts[(a, b)] = counts.get((a, b), 0) + 1
    seconds = {}
    for (a, b), n in counts.items():
        if n >= 2:
            seconds.setdefault(a, []).append(b)
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated by scripts/repair-corpus.py --kanji-compounds: for each ideograph, how\n")
        f.write("// many follow it and which, for the pairs of different ideographs that stand side by\n")
        f.write("// side in at least two words of SKK's large dictionary (skkdic).\n")
        for a in sorted(seconds):
            after = sorted(seconds[a])
            f.write("0x%04X, %d, %s,\n" % (ord(a), len(after), ", ".join("0x%04X" % ord(b) for b in after)))


def katakana_word_hash(word):
    """FNV-1a over the half-width katakana of the word, each as its offset from U+FF60:
    the hash KnownKatakanaWord in repair/plausibility.cpp computes."""
    h = 0x811C9DC5
    for c in word:
        h = ((h ^ (ord(c) - 0xFF60)) * 0x01000193) & 0xFFFFFFFF
    return h


def write_katakana_words(path, sources):
    """The repair's table of katakana words: the hashes of the words of SKK's dictionary and
    EDICT (or of one of them) that half-width katakana can write, cut at their "・"; a
    kana alone between two dots is no word here."""
    words = set()
    if "skk" in sources:
        words |= skk_katakana_words()
    if "edict" in sources:
        words |= edict_katakana_words()
    parts = set()
    for word in words:
        half = half_width_katakana(word)
        if not all("\uff61" <= c <= "\uff9f" for c in half):
            continue  # ヵ, ヶ, ヮ, ヰ, ヱ have no half-width form
        parts.update(p for p in half.split("\uff65") if len(p) >= 2 and p.strip("\uff70"))
    hashes = sorted({katakana_word_hash(p) for p in parts})
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated by scripts/repair-corpus.py --katakana-words: the sorted FNV-1a hashes\n")
        f.write("// of the %d katakana words of %s written half-width, cut at\n"
                % (len(parts), " and ".join({"skk": "SKK's large dictionary (skkdic)",
                                             "edict": "EDICT"}[s] for s in sources)))
        f.write("// their middle dots.\n")
        for i in range(0, len(hashes), 8):
            f.write(" ".join("0x%08X," % h for h in hashes[i:i + 8]) + "\n")


def write(path, records):
    with open(path, "w", encoding="utf-8", newline="") as f:
        for label, text in records:
            if "\0" not in text:
                f.write(label + "\t" + text + "\0")


def main():
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--kanji-frequency":
        if sys.argv[3:] not in ([], ["--as-recorded"]):
            sys.exit("usage: repair-corpus.py --kanji-frequency FILE [--as-recorded]")
        write_kanji_frequency(sys.argv[2], sys.argv[3:] == ["--as-recorded"])
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--kanji-compounds":
        write_kanji_compounds(sys.argv[2])
        return
    if len(sys.argv) >= 3 and sys.argv[1] == "--katakana-words":
        sources = sys.argv[3:] or ["skk", "edict"]
        if not set(sources) <= {"skk", "edict"}:
            sys.exit("repair-corpus.py: the katakana word sources are skk and edict")
        write_katakana_words(sys.argv[2], sources)
        return
    if len(sys.argv) != 2:
        sys.exit("usage: repair-corpus.py OUTDIR | --kanji-frequency FILE [--as-recorded]"
                 " | --kanji-compounds FILE"
                 " | --katakana-words FILE [skk] [edict]")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    japanese = japanese_texts()
    write(os.path.join(out, "japanese"), japanese)
    heldout = heldout_texts({text for _, text in japanese})
    write(os.path.join(out, "heldout"), heldout)

    clean = [("ja", text) for _, text in japanese]
    clean += [("ja-heldout", text) for _, text in heldout]
    for _, text in japanese:
        half = half_width_katakana(text)
        if half != text:
            clean.append(("half-width", half))
    clean += [(label, half_width_katakana(word)) for label, word in katakana_words()]
    for language in CLEAN_LANGUAGES:
        for path in sorted(glob.glob(os.path.join(LOCALE, language, "LC_MESSAGES", "*.mo"))):
            clean.extend((language, text) for text in catalog_texts(path))
    write(os.path.join(out, "clean"), clean)
    print(f"{len(japanese)} Japanese texts, {len(heldout)} held-out Japanese texts, "
          f"{len(clean)} clean texts in {out}")


if __name__ == "__main__":
    main()
