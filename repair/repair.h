// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Repairs Japanese mojibake: Unicode text that holds the bytes of a Japanese text read
// through the wrong code page. Each chain is "the text was written in one encoding and its
// bytes were read as another"; the repair reads the bytes back and decodes them right, and
// keeps the result only when it is clearly Japanese and clearly better than the input.
// Qt-free, no I/O; works on UTF-8.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "repair/code_pages.h"

namespace mojikoro::repair {

struct Chain {
    Writer writer = Writer::Utf8;
    Reader reader = Reader::Windows1252;
    bool latin1 = false;   // the Windows1252 reader showed ISO-8859-1's C1 controls
    bool twice = false;    // UTF-8 read as Windows-1252 (or ISO-8859-1), then all that again
    bool dropped = false;  // the reader dropped Windows-1252's undefined bytes
    // What the CP932 reader wrote for the bytes it could not decode (U+FFFD, or "・" as
    // Windows writes it), which were filled in; 0: it lost nothing.
    char32_t lost = 0;
    bool operator==(const Chain&) const = default;
};

struct Repaired {
    std::string text;
    Chain chain;
};

// The repaired text and the chain it undid, or nothing when the text is left as it is
// (not broken, not Japanese, not well-formed UTF-8, or in doubt).
std::optional<Repaired> RepairMojibake(std::string_view text);

// The repaired text as the parts it was undone in, which joined are RepairMojibake's text:
// a writer hands them on one by one and drops each, never holding the text twice.
struct RepairedParts {
    std::vector<std::string> parts;
    Chain chain;
};

// Told [begin, end) of the text once the repair has read those bytes and will not read them
// again (from any thread, in no order): a mapped file's pages there may be dropped.
using PartRead = std::function<void(std::size_t begin, std::size_t end)>;

// RepairMojibake in parts. done, when given, hears of each part of the text as it is read.
std::optional<RepairedParts> RepairMojibakeInParts(std::string_view text,
                                                   const PartRead& done = {});

// "Shift_JIS read as Windows-1252"; the caption style spells it "Shift-JIS", as the window's
// encoding captions do.
enum class NameStyle { Plain, Caption };
std::string ChainName(const Chain& chain, NameStyle style = NameStyle::Plain);

}  // namespace mojikoro::repair
