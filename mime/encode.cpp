// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding header values as B encoded words (RFC 2047), folded as RFC 5322 asks.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "encoding/utf8.h"
#include "mime/header.h"
#include "mime/word_codings.h"

namespace mojikoro::mime {
namespace {

constexpr std::string_view kWordEnd = "?=";
constexpr std::string_view kKanjiIn = "\x1B$B";
constexpr std::string_view kRomanIn = "\x1B(J";
constexpr std::string_view kKanjiOut = "\x1B(B";
constexpr std::size_t kEscapeLength = 3;

constexpr std::string_view WordStart(WordCharset charset) {
    return charset == WordCharset::Iso2022Jp ? "=?ISO-2022-JP?B?" : "=?UTF-8?B?";
}

// The character sets of ISO-2022-JP a word switches between.
enum class JisSet { Ascii, Roman, Kanji };

// One character of the value: its UTF-8 text and the bytes it takes in a word.
struct Unit {
    std::string_view utf8;
    std::string bytes;           // in the word's charset
    JisSet set = JisSet::Ascii;  // in ISO-2022-JP, the set the bytes are in
};

bool IsSpace(const Unit& unit) { return unit.utf8 == " "; }
bool IsPrintableAscii(const Unit& unit) {
    return unit.utf8.size() == 1 && unit.utf8[0] > ' ' && unit.utf8[0] < 0x7F;
}

std::string Iso2022Jp(std::string_view utf8, encoding::EncodeReport* report = nullptr) {
    std::string jis;
    encoding::Utf8ToJisPieces(
        utf8,
        [&jis](std::string_view piece) {
            jis += piece;
            return true;
        },
        report);
    return jis;
}

// One character (or a half-width katakana and the mark composed with it) as the JIS
// encoder writes it: its set and its bytes between the escapes.
Unit JisUnit(std::string_view utf8) {
    const std::string jis = Iso2022Jp(utf8);
    for (const auto& [escape, set] :
         {std::pair{kKanjiIn, JisSet::Kanji}, {kRomanIn, JisSet::Roman}}) {
        if (jis.starts_with(escape))
            return {utf8, jis.substr(kEscapeLength, jis.size() - 2 * kEscapeLength), set};
    }
    return {utf8, jis, JisSet::Ascii};
}

// ESC, SO and SI, refused even where a lacked character is "?": in an ISO-2022-JP word a
// decoder takes them as designations and shifts (SO ... SI is half-width katakana), so the
// text would come back as other characters.
bool IsShiftControl(std::string_view utf8) {
    return utf8 == "\x1B" || utf8 == "\x0E" || utf8 == "\x0F";
}

std::string CodePointName(std::string_view utf8) {
    char32_t cp = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() > 1) {
        cp &= 0x7Fu >> utf8.size();
        for (const char c : utf8.substr(1)) cp = cp << 6 | (static_cast<unsigned char>(c) & 0x3Fu);
    }
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

// The value's characters, or the reason it cannot be encoded: a character ISO-2022-JP lacks
// (one the JIS encoder writes as "?") is refused when asked.
std::optional<std::vector<Unit>> Units(std::string_view value, WordCharset charset,
                                       LackedCharacter lacked, EncodedHeader& refused) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < value.size();) {
        std::size_t n = encoding::Utf8CharLength(value, i);
        if (n == 0) {
            refused.error = "the text is not valid UTF-8 (byte " + std::to_string(i + 1) + ")";
            return std::nullopt;
        }
        if (charset == WordCharset::Iso2022Jp && IsShiftControl(value.substr(i, n))) {
            refused.error = "character " + std::to_string(units.size() + 1) + ", a control (" +
                            CodePointName(value.substr(i, n)) +
                            "), cannot be written in ISO-2022-JP";
            refused.charsetLacksCharacter = true;
            return std::nullopt;
        }
        if (charset == WordCharset::Utf8 || n == 1) {
            units.push_back({value.substr(i, n), std::string(value.substr(i, n))});
            i += n;
            continue;
        }
        Unit unit = JisUnit(value.substr(i, n));
        // A half-width katakana and the mark after it that becomes one full-width kana.
        if (const std::size_t m = encoding::Utf8CharLength(value, i + n); m != 0) {
            Unit joined = JisUnit(value.substr(i, n + m));
            if (joined.set == JisSet::Kanji && joined.bytes.size() == 2) {
                unit = std::move(joined);
                n += m;
            }
        }
        if (unit.bytes == "?" && lacked == LackedCharacter::Refused) {
            refused.error = "character " + std::to_string(units.size() + 1) + ", \"" +
                            std::string(unit.utf8) + "\" (" + CodePointName(unit.utf8) +
                            "), cannot be written in ISO-2022-JP";
            refused.charsetLacksCharacter = true;
            return std::nullopt;
        }
        units.push_back(std::move(unit));
        i += n;
    }
    return units;
}

// The bytes of one word's text, grown a character at a time; ISO-2022-JP text starts and
// ends in ASCII so that each word can be decoded on its own.
class WordText final {
  public:
    std::size_t LengthWith(const Unit& unit) const {
        return bytes_.size() + (unit.set != set_ ? kEscapeLength : 0) + unit.bytes.size() +
               (unit.set != JisSet::Ascii ? kKanjiOut.size() : 0);
    }
    void Add(const Unit& unit) {
        if (unit.set != set_) {
            bytes_ += unit.set == JisSet::Kanji   ? kKanjiIn
                      : unit.set == JisSet::Roman ? kRomanIn
                                                  : kKanjiOut;
        }
        set_ = unit.set;
        bytes_ += unit.bytes;
    }
    std::string Finish() && {
        if (set_ != JisSet::Ascii) bytes_ += kKanjiOut;
        return std::move(bytes_);
    }

  private:
    std::string bytes_;
    JisSet set_ = JisSet::Ascii;
};

std::size_t WordLengthFor(WordCharset charset, std::size_t bytes) {
    return WordStart(charset).size() + Base64Length(bytes) + kWordEnd.size();
}

// A word of the value between single spaces, plain or to be encoded; a run of words to encode
// becomes one segment, with the spaces between them.
struct Segment {
    std::size_t first;  // units
    std::size_t end;
    bool encoded;
};

// The value cut at single spaces. A word stays plain when it is printable ASCII that cannot
// be taken for an encoded word and fits on a line. Every other word is encoded, together with
// the encoded words next to it: the spaces between them go inside the encoded text, since a
// decoder drops blanks between encoded words. A second space, or a space at either end, goes
// into the next word (the word before, at the end), so that every fold replaces exactly one
// space and the header comes back whether a reader keeps the blanks after a fold or makes
// them one.
std::vector<Segment> Segments(const std::vector<Unit>& units, std::size_t firstLineUsed) {
    struct Word {
        std::size_t first;
        std::size_t end;
        bool plain;
    };
    std::vector<Word> words;
    for (std::size_t i = 0;; ++i) {
        const auto end = static_cast<std::size_t>(
            std::find_if(units.begin() + static_cast<std::ptrdiff_t>(i), units.end(), IsSpace) -
            units.begin());
        std::string text;
        bool plain = end > i;
        for (std::size_t k = i; k < end; ++k) {
            plain = plain && IsPrintableAscii(units[k]);
            text += units[k].utf8;
        }
        const std::size_t room =
            words.empty() ? kMaxLineLength - firstLineUsed : kMaxLineLength - 1;
        plain = plain && text.find("=?") == std::string::npos && text.size() <= room;
        words.push_back({i, end, plain});
        i = end;
        if (end == units.size()) break;
    }
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].end > words[k].first) continue;
        if (k + 1 < words.size())
            words[k + 1].plain = false;
        else if (k > 0)
            words[k - 1].plain = false;
    }
    std::vector<Segment> segments;
    for (const Word& word : words) {
        if (!word.plain && !segments.empty() && segments.back().encoded) {
            segments.back().end = word.end;
        } else {
            segments.push_back({word.first, word.end, !word.plain});
        }
    }
    return segments;
}

class Layout final {
  public:
    Layout(WordCharset charset, std::size_t used) : charset_(charset), column_(used) {}

    // The space before something `width` wide: on this line if both fit, else a fold.
    void PutSpace(std::size_t width) {
        if (column_ + 1 + width > kMaxLineLength) {
            out_ += "\r\n";
            column_ = 0;
        }
        Put(" ");
    }

    void PutWords(const std::vector<Unit>& units, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end;) {
            if (i > first) PutSpace(MinimalWord(units[i]));
            const std::size_t room = std::min(kMaxWordLength, kMaxLineLength - column_);
            WordText text;
            text.Add(units[i++]);
            while (i < end && WordLengthFor(charset_, text.LengthWith(units[i])) <= room)
                text.Add(units[i++]);
            Put(WordStart(charset_));
            Put(Base64Encode(std::move(text).Finish()));
            Put(kWordEnd);
        }
    }

    std::size_t MinimalWord(const Unit& unit) const {
        return WordLengthFor(charset_, WordText().LengthWith(unit));
    }
    void Put(std::string_view text) {
        out_ += text;
        column_ += text.size();
    }
    std::string Finish() && { return std::move(out_); }

  private:
    WordCharset charset_;
    std::size_t column_;
    std::string out_;
};

static_assert(kMaxLineLength - kMaxFirstLineUsed == WordStart(WordCharset::Iso2022Jp).size() +
                                                        Base64Length(2 * kKanjiIn.size() + 2) +
                                                        kWordEnd.size());

}  // namespace

EncodedHeader EncodeHeader(std::string_view utf8Value, WordCharset charset,
                           std::size_t firstLineUsed, LackedCharacter lacked) {
    if (firstLineUsed > kMaxFirstLineUsed)
        return {{}, "the header name leaves no room for the value on the first line"};
    EncodedHeader refused;
    const std::optional<std::vector<Unit>> units = Units(utf8Value, charset, lacked, refused);
    if (!units) return refused;
    if (units->empty()) return {};
    encoding::EncodeReport report;
    if (charset == WordCharset::Iso2022Jp) Iso2022Jp(utf8Value, &report);
    const std::vector<Segment> segments = Segments(*units, firstLineUsed);
    Layout layout(charset, firstLineUsed);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const Segment& s = segments[k];
        const std::string_view first = (*units)[s.first].utf8;
        const std::string_view last = (*units)[s.end - 1].utf8;
        const std::string_view text(
            first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
        if (k > 0) layout.PutSpace(s.encoded ? layout.MinimalWord((*units)[s.first]) : text.size());
        if (s.encoded) {
            layout.PutWords(*units, s.first, s.end);
        } else {
            layout.Put(text);
        }
    }
    return {std::move(layout).Finish(), {}, false, report};
}

}  // namespace mojikoro::mime
