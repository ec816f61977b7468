// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dictionary file's encoding: the four names a slot stores, the `optEnc` buttons that
// stand for them, and the guess from a sample of the file that the Dictionary Path dialog
// and `mojiconv lookup` both make.

#include <cstdint>
#include <optional>
#include <string_view>

#include "encoding/encoding.h"

namespace mojikoro::lookup {

class DictFile;

// The bytes of a dictionary file that the encoding guess reads: up to 300 bytes starting at
// a position chosen by `fraction` (in [0, 1)), always inside the file.
struct SampleRange {
    std::int64_t offset = 0;  // from the file's first byte, 0-based
    std::int64_t length = 0;  // 0: the file is too small to give a sample
};
SampleRange EncodingSampleRange(std::int64_t fileSize, double fraction);

// The `optEnc` button (0 "shift-JIS", 1 "JIS", 2 "EUC", 3 "ASCII") for a classified sample.
int EncodingButtonFor(encoding::EncodingKind kind);
// The encoding guessed from a sample; an empty sample gives "ASCII" (button 3).
int GuessEncodingButton(std::string_view sample);
// Reads the file's sample at `fraction` and guesses from it.
int GuessFileEncodingButton(const DictFile& file, double fraction);

// The `Encoding` value that `optEnc`(index) stands for, and back (anything unknown: 0).
// The stored value is matched exactly, as the settings file holds it.
std::string_view EncodingForButton(int index);
int ButtonForEncoding(std::string_view encoding);

// The stored name of an encoding typed in any case ("euc" is "EUC"); nothing for a text
// that names none of the four.
std::optional<std::string_view> EncodingNamed(std::string_view typed);

}  // namespace mojikoro::lookup
