#pragma once
// Byte-string routines of the encoding core: classification of a text's Japanese
// encoding, conversion between JIS, EUC and Shift_JIS, and JIS escape repair.
// Every routine is pure, never throws (beyond allocation failure), and runs in time
// and memory linear in its input.

#include <string>
#include <string_view>

namespace mojikoro::encoding {

// The codes are fixed: callers compare them by value (every code below 4 is JIS).
enum class EncodingKind : int {
    OldJis = 1,
    Jis = 2,
    Multiple = 3,
    ShiftJis = 4,
    Euc = 5,
    ShiftJisOrEuc = 6,
    Ascii = 7,
};

// "OldJis", "Jis", ... as the enumerators are spelled.
std::string_view EncodingKindName(EncodingKind kind) noexcept;

EncodingKind ClassifyText(std::string_view text) noexcept;
EncodingKind GuessShiftJisOrEuc(std::string_view text) noexcept;

struct JisPair {
    int row;
    int cell;
};
// Always yields a row and cell in 0x21..0x7E (the full-width question mark otherwise).
JisPair ShiftJisPairToJis(int lead, int trail) noexcept;
// The Shift_JIS pair, or "??" when it falls outside 0..255.
std::string JisPairToShiftJis(int row, int cell);

std::string JisToShiftJis(std::string_view text);
std::string EucToShiftJis(std::string_view text);
std::string ShiftJisToJis(std::string_view text);
std::string ShiftJisToEuc(std::string_view text);

std::string NormalizeOldJisEscapes(std::string_view text);
std::string AddMissingEscapes(std::string_view text);

}  // namespace mojikoro::encoding
