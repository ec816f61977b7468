// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two halves of a chain: the bytes a text was read from (undoing the wrong reading) and
// the Japanese those bytes stand for (the right reading). Both strict: a character the
// reader never writes, or bytes that are no character, end the attempt.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "repair/plausibility.h"

namespace mojikoro::repair {

// What the Japanese bytes were wrongly read as. Windows1252 also stands for ISO-8859-1: the
// two differ only in 0x80..0x9F, where a text shows the one or the other's characters.
enum class Reader : std::uint8_t { Windows1252, Cp437, Cp850, Cp932 };
// What the Japanese text was written in.
enum class Writer : std::uint8_t { Utf8, Cp932, EucJp };

// A character that more than one CP932 pair decodes to: the pair written at offset is the one
// CP932 writes for it, other is a pair that was read as the same character.
struct Alternative {
    std::size_t offset;
    std::uint16_t other;
};

// The bytes that reader turned into utf8 (well-formed UTF-8). Besides the code page's own
// characters, Cp932 takes back the private-use code points that Mojikoro's host codec
// carries undecodable bytes in (U+F780..U+F7FF, U+F000 upward) and the code points Windows'
// and Python's cp932 give 0x80, 0xA0 and 0xFD..0xFF (U+0080, U+F8F0..U+F8F3). alternatives, when
// given, receives the characters of several pairs (Cp932 only). False when a character is not one
// the reader writes.
bool Unread(std::string_view utf8, Reader reader, std::string& bytes,
            std::vector<Alternative>* alternatives);

// The text bytes written in writer stand for, appended to utf8 and counted into tally.
// False at the first byte that starts no character. For EucJp, alternatives (sorted by
// offset) are tried where they fall, and the reading that looks more Japanese is kept.
bool Decode(std::string_view bytes, Writer writer, std::string& utf8, Tally& tally,
            const std::vector<Alternative>& alternatives = {});

// Decode for Utf8 bytes that were read as Windows-1252 by a decoder that dropped its five
// undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D): where a sequence lacks continuation bytes,
// the one filling of those values that gives the most Japanese character is taken; false
// when there is no such filling or two fill equally well (the lost bytes are not determined).
bool DecodeUtf8Filling(std::string_view bytes, std::string& utf8, Tally& tally);

// Undoes UTF-8 read as CP932 by a decoder that wrote lost (U+FFFD, or "・" as Windows does)
// for each byte it could not decode: a lead byte whose pair with the byte after it is no
// character. Each lost byte is filled in where one value, or one clearly more Japanese than
// the others (as DecodeUtf8Filling chooses), makes the UTF-8 well-formed; a "・" may also be
// a real one (the bytes 0x81 0x45). False when the text does not read back so or a lost byte
// is not determined.
bool UndoLostUtf8(std::string_view text, char32_t lost, std::string& utf8, Tally& tally);

// Counts a UTF-8 text into tally.
void CountText(std::string_view utf8, Tally& tally);

}  // namespace mojikoro::repair
