// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mojiconv lookup [--wordlist FILE] [--dict FILE[:SJIS|JIS|EUC|ASCII]]... [--threshold KB]
//                 [--max-hits N] [--from utf8|sjis] [--to utf8|sjis] PHRASE
// argv[0] is "lookup". The window text goes to standard output, the caption to standard
// error. Exit status 0 with at least one hit, 1 with none, 2 for a usage error or a file
// that cannot be read at start.

namespace mojikoro::cli {

int RunLookupCommand(int argc, char** argv);

}  // namespace mojikoro::cli
