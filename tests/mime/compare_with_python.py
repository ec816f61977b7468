#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""mojiconv mime-decode and mime-encode against Python's email.header.

1. The encoded words of Python's own email tests (python_email_headers.json): mojiconv
   gives what str(make_header(decode_header(h))) gives, except where the entry says why
   it does not ("expect" then holds mojiconv's answer).
2. Generated Japanese headers in ISO-2022-JP, Shift_JIS, EUC-JP and UTF-8, B and Q, with
   words cut anywhere (in the middle of a character or an escape sequence), mixed charsets
   and folded lines: the same answer as Python.
3. Generated values encoded by mime-encode --jis and --utf8: lines of at most 76
   characters, words of at most 75, every ISO-2022-JP word complete in itself, and Python
   and mime-decode both give the value back.

Usage: compare_with_python.py MOJICONV FIXTURE
"""
import base64
import json
import random
import re
import subprocess
import sys
from email.header import decode_header, make_header

MOJICONV, FIXTURE = sys.argv[1], sys.argv[2]
failures = []


def run(args, text):
    done = subprocess.run([MOJICONV] + args, input=text.encode("utf-8"), capture_output=True)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def python_decode(header):
    return str(make_header(decode_header(header)))


def check(ok, what, **details):
    if not ok:
        failures.append((what, details))


# 1. Python's own test suite.
entries = json.load(open(FIXTURE, encoding="utf-8"))
for entry in entries:
    header = entry["header"]
    status, ours, _ = run(["mime-decode"], header)
    if "why" in entry:
        expected = entry["expect"]
    else:
        expected = python_decode(header)
    check(ours == expected, "test-suite header: " + entry["from"], header=header, ours=ours,
          expected=expected)
    check(status == (1 if ours == header else 0), "exit status: " + entry["from"],
          header=header, status=status)
print(f"Python test-suite headers: {len(entries)}")

# The characters both sides hold alike: JIS X 0208 characters that the JIS and the Microsoft
# tables map to the same code point (the wave dash and its few kin differ, and mojiconv
# follows the host code page, CP932).
rng = random.Random(2047)


def same_everywhere(c):
    try:
        return (c.encode("shift_jis") == c.encode("cp932") and
                c.encode("euc_jp").decode("euc_jp") == c and
                c.encode("iso2022_jp").decode("iso2022_jp") == c)
    except UnicodeError:
        return False


candidates = ([chr(c) for c in range(0x3041, 0x3097)] + [chr(c) for c in range(0x30A1, 0x30F7)] +
              [chr(c) for c in range(0x4E00, 0x9FA0)] + [chr(c) for c in range(0xFF01, 0xFF5E)] +
              list("、。・ー「」『』【】〒※○●◎△▲□■"))
JAPANESE = [c for c in candidates if same_everywhere(c)]
# No parentheses: Python's make_header takes "(" and ")" for blanks, so where a fold meets one
# it loses the blank of the fold.
ASCII_WORDS = ["Re:", "Fwd:", "[ml:01234]", "test", "ABC", "2026/12/22", "<a@example.jp>",
               "x", "mail", "=", "?"]
CHARSETS = [("iso2022_jp", ["ISO-2022-JP", "iso-2022-jp", "Iso-2022-Jp"]),
            ("shift_jis", ["Shift_JIS", "shift_jis", "SHIFT_JIS"]),
            ("euc_jp", ["EUC-JP", "euc-jp"]),
            ("utf-8", ["UTF-8", "utf-8"])]


def q_encode(data):
    return "".join(chr(b) if chr(b).isalnum() and b < 0x80 else "_" if b == 0x20 else "=%02X" % b
                   for b in data)


def encoded_words(text, codec, name, coding):
    data = text.encode(codec)
    cuts = sorted(rng.sample(range(1, len(data)), min(len(data) - 1, rng.randint(0, 2))))
    parts = [data[a:b] for a, b in zip([0] + cuts, cuts + [len(data)])]
    words = []
    for part in parts:
        body = base64.b64encode(part).decode() if coding in "Bb" else q_encode(part)
        words.append(f"=?{name}?{coding}?{body}?=")
    return words


def blank():
    return rng.choice([" ", " ", "\r\n ", "\n\t"])


def generated_header():
    pieces = []
    for _ in range(rng.randint(1, 5)):
        if rng.random() < 0.3:
            pieces.append(("ascii", rng.choice(ASCII_WORDS)))
        else:
            text = "".join(rng.choice(JAPANESE) for _ in range(rng.randint(1, 14)))
            if rng.random() < 0.3:
                text += " " + rng.choice(ASCII_WORDS)
            pieces.append(("japanese", text))
    header = rng.choice(["", "Subject: ", "From: ", "Subject: Re: "])
    previous = None
    for kind, text in pieces:
        if previous is not None:
            header += blank()
        if kind == "ascii":
            header += text
        else:
            codec, names = rng.choice(CHARSETS)
            words = encoded_words(text, codec, rng.choice(names), rng.choice("BbQq"))
            header += words[0] + "".join(blank() + w for w in words[1:])
        previous = kind
    return header


count = 0
for _ in range(600):
    header = generated_header()
    if "=?" not in header:
        continue
    count += 1
    status, ours, _ = run(["mime-decode"], header)
    expected = python_decode(header)
    check(ours == expected and status == 0, "generated header", header=header, ours=ours,
          expected=expected, status=status)
print(f"generated Japanese headers: {count}")

# 3. Round trips.
WORD = re.compile(r"=\?([^?]+)\?B\?([^?]*)\?=")
OUTSIDE_CP932 = ["é", "😀", "한", "ß"]


def generated_value(utf8):
    words = []
    for _ in range(rng.randint(1, 8)):
        if rng.random() < 0.35:
            words.append(rng.choice(ASCII_WORDS + ["a-very-long-address-for-the-list@example.com"]))
        else:
            pool = JAPANESE + (OUTSIDE_CP932 if utf8 else [])
            words.append("".join(rng.choice(pool) for _ in range(rng.randint(1, 30))))
    return " ".join(words)


rounds = 0
for _ in range(150):
    for utf8 in (False, True):
        value = generated_value(utf8)
        status, out, err = run(["mime-encode", "--utf8" if utf8 else "--jis", "--header",
                                "Subject"], value)
        rounds += 1
        if status != 0 or not out.startswith("Subject: ") or not out.endswith("\n"):
            check(False, "mime-encode", value=value, status=status, out=out, err=err)
            continue
        folded = out[:-1]
        lines = folded.split("\r\n")
        check(all(len(line) <= 76 for line in lines), "line longer than 76", out=folded)
        check(all(line.startswith(" ") for line in lines[1:]), "fold without a blank",
              out=folded)
        for match in WORD.finditer(folded):
            check(len(match.group(0)) <= 75, "word longer than 75", word=match.group(0))
            data = base64.b64decode(match.group(2))
            if not utf8:
                # Each word decodes on its own and leaves ASCII mode behind it.
                try:
                    data.decode("iso2022_jp")
                    alone = True
                except UnicodeError:
                    alone = False
                check(alone and data.rfind(b"\x1b$B") <= data.rfind(b"\x1b(B"),
                      "ISO-2022-JP word not complete in itself", word=match.group(0))
        back = python_decode(folded[len("Subject: "):])
        check(back == value, "Python decodes mime-encode's value", value=value, back=back,
              out=folded)
        status, ours, _ = run(["mime-decode"], folded)
        check(ours == "Subject: " + value, "mime-decode of mime-encode's value", value=value,
              ours=ours)
print(f"round trips: {rounds}")

for what, details in failures[:20]:
    print("FAIL:", what)
    for key, value in details.items():
        print(f"  {key}: {value!r}")
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
