#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints a hyperfine --export-json result as a Markdown table, the first command the base.

    scripts/hyperfine-table.py RESULT.json INPUT_BYTES
"""
import json
import sys

results = json.load(open(sys.argv[1]))["results"]
size = int(sys.argv[2]) / 1e6
base = results[0]["median"]
print("| command | median ms | MB/s | runs (ms) | ratio to mojiconv |")
print("|---|---:|---:|---|---:|")
for r in results:
    runs = ", ".join("%.0f" % (t * 1000) for t in r["times"])
    print("| %s | %.1f | %.0f | %s | %.2fx |" % (r["command"], r["median"] * 1000,
                                              size / r["median"], runs, r["median"] / base))
