// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `mojiconv guess` and `mojiconv names` say a text is: its encoding by the reading the
// decoder would take (the same well-formedness and plausibility rules), told from binary
// data, and its line ends.

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding/encoding.h"
#include "repair/reading.h"

namespace mojikoro::cli {

enum class TextEncoding { Ascii, Utf8, Jis, Euc, ShiftJis, Binary };
enum class LineEnds { None, Lf, CrLf, Cr, Mixed };

struct TextGuess {
    TextEncoding encoding = TextEncoding::Ascii;
    LineEnds ends = LineEnds::None;
    bool operator==(const TextGuess&) const = default;
};

// "ISO-2022-JP", "EUC-JP", "Shift_JIS", "UTF-8", "ASCII", "binary".
std::string_view EncodingName(TextEncoding encoding);
// "NAME: ENCODING (LF)": the line ends in brackets as nkf --guess gives them ("LF", "CRLF",
// "CR", "mixed"), none for a text without any or for binary data.
std::string GuessLine(std::string_view name, const TextGuess& guess);

// TextGuess of a text that comes in parts: Part() for each in order (it returns where the
// next part should start), then Guess().
class Guesser final {
  public:
    const unsigned char* Part(const unsigned char* p, const unsigned char* end, bool last);
    TextGuess Guess() const;

  private:
    void Scan(const unsigned char* p, const unsigned char* end);

    repair::ReadingCheck reading_{true};
    std::size_t scanned_ = 0;  // bytes of the part before the reading asked for them again
    std::size_t bytes_ = 0;
    bool nul_ = false;
    std::size_t controls_ = 0;  // controls no text holds
    bool escape_ = false;
    bool shiftOut_ = false;  // SO or SI: half-width katakana in JIS, else binary
    bool crBefore_ = false;  // the last byte seen was a CR
    std::size_t lf_ = 0, crLf_ = 0, cr_ = 0;
};

TextGuess GuessText(std::string_view text);

}  // namespace mojikoro::cli
