// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mail header values and MIME encoded words (=?charset?B?...?= and =?charset?Q?...?=):
// decoding into the program's text, and encoding a value for an outgoing header. Pure
// byte-string routines: no I/O, no state between calls.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/cp932.h"

namespace mojikoro::mime {

// What decoded words become, and what the text around them is taken to be already. ShiftJis
// is the window's text: what CP932 cannot hold is carried (encoding/cp932.h).
enum class TextForm { Utf8, ShiftJis };

struct DecodedHeader {
    std::string text;
    bool decodedAny = false;  // false: no word was decoded and text is the input unchanged
};

// Decodes every well-formed encoded word of a header value or a block of header lines: the
// folded lines of a field (a line and the lines after it that start with a blank) are
// unfolded when a word of that field decodes, and a field where none does is kept as it is,
// so that a block of fields decodes as its fields one by one; blanks between two adjacent
// encoded words are dropped, the bytes
// of adjacent words in the same charset are joined before they are decoded, and everything
// else (other text, malformed words, words in charsets not known here) is kept as it is.
DecodedHeader DecodeHeader(std::string_view header, TextForm to);
// The same appended to out, with scratch memory kept on each thread from one call to the
// next (for the blocks of a long text): returns decodedAny.
bool DecodeHeader(std::string_view header, TextForm to, std::string& out);

// Decoded UTF-8 as DecodeHeader writes it: a line break inside a word must not start a header
// line of its own, nor a control reach the terminal or the window. Line breaks become blanks,
// the other controls (tab aside: C0, DEL, C1) U+FFFD.
std::string HeaderSafeText(std::string_view utf8);

// A whole message as a mail program's source view copies it: header lines, an empty line
// and the body. Only the header holds encoded words; the body is text like any other.
struct MessageParts {
    std::string_view header;  // up to the end of the last header line, its line end excluded
    std::string_view gap;     // that line end and the empty line
    std::string_view body;
};

// The parts of a text that starts with a header block: its first line a field ("Name: value",
// the name printable ASCII without blanks, or an mbox "From " line), every other line before
// the first empty line a field or a folded continuation (starting with a blank). Lines end
// with LF or CR LF. Nothing for any other text, a header block without a body included.
std::optional<MessageParts> SplitMessage(std::string_view text);

enum class WordCharset { Iso2022Jp, Utf8 };

struct EncodedHeader {
    std::string text;   // the value, folded with CR LF and one blank
    std::string error;  // empty on success; else why the value was refused, in words for the user
    bool charsetLacksCharacter = false;  // the refusal is a character the charset cannot hold
    // In ISO-2022-JP, what was written as "?" or in another form.
    encoding::EncodeReport report = {};
};

// What becomes of a character ISO-2022-JP lacks: the value is refused, or it is "?".
enum class LackedCharacter { Refused, Question };

// Encodes a UTF-8 header value as B encoded words where it needs them, plain ASCII words
// left as they are. Every encoded word is at most 75 characters and every line at most 76,
// `firstLineUsed` characters of the first line being taken already (by "Subject: ").
// ISO-2022-JP words are each complete in themselves; no character is split between words.
// ISO-2022-JP words are written as encoding::Utf8ToJisPieces writes the text (NEC and IBM
// extensions as Windows writes them, half-width katakana full-width), each word on its own.
EncodedHeader EncodeHeader(std::string_view utf8Value, WordCharset charset,
                           std::size_t firstLineUsed,
                           LackedCharacter lacked = LackedCharacter::Refused);

inline constexpr std::size_t kMaxWordLength = 75;
inline constexpr std::size_t kMaxLineLength = 76;
// The most of the first line a header name may take: the rest holds at least the widest
// word of one character (a kanji in ISO-2022-JP, 30 characters).
inline constexpr std::size_t kMaxFirstLineUsed = kMaxLineLength - 30;

}  // namespace mojikoro::mime
