// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which encoding a text's bytes are: the encoding core's classifier with its answer checked
// against the text. The classifier's scan decides Shift_JIS or EUC at the first bytes that
// tell the two apart, and two half-width katakana of Shift_JIS look like one EUC character
// there; the bytes after them decide nothing. Here a reading whose bytes are not well formed
// (a Shift_JIS lead byte without its trail byte, an EUC byte outside its pairs) is not the
// text's encoding, and where two readings are both well formed the one the plausibility model
// clearly prefers wins; otherwise the scan's answer stands.
//
// Well formed: Shift_JIS as Windows writes it (CP932: half-width katakana 0xA1..0xDF, a lead
// byte 0x81..0x9F or 0xE0..0xFC and a trail byte 0x40..0x7E or 0x80..0xFC); EUC-JP (pairs of
// 0xA1..0xFE, half-width katakana 0x8E 0xA1..0xDF, JIS X 0212 0x8F and a pair); UTF-8 as
// encoding::IsUtf8 tells.
//
// The model compares readings by their characters' weights (repair/plausibility.h) over the
// first kSampleBytes of the text from its first high byte. Half-width katakana in a Shift_JIS
// reading weigh as katakana where they are katakana words (typed on purpose); a reading wins
// only by kClearMargin tenths and a quarter of the other's score, and never against UTF-8
// that reads as Western text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "encoding/encoding.h"
#include "encoding/parts.h"
#include "encoding/utf8.h"

namespace mojikoro::repair {

// What a text is read as.
struct TextReading {
    // ClassifyText's kind, with Shift_JIS and EUC put right where the bytes say otherwise,
    // and Jis for a text whose only signs are ISO-2022-JP's other designations (half-width
    // katakana after ESC ( I or between SO and SI, JIS X 0212 after ESC $ ( D).
    encoding::EncodingKind kind = encoding::EncodingKind::Ascii;
    // The text is UTF-8 (only when asked to consider it, and only for the kinds whose only
    // sign is high bytes); kind is then that of its bytes.
    bool utf8 = false;
};

// Whether a text of `kind` may be UTF-8: its only sign is high bytes (no JIS kanji-in, which
// only a JIS text holds). Shift_JIS or EUC Japanese is well-formed UTF-8 only by accident:
// EUC kana and most kanji begin with a byte that UTF-8 uses only inside a sequence, and
// Shift_JIS that reads as UTF-8 is the known mojibake of UTF-8 read as Shift_JIS.
bool MayBeUtf8(encoding::EncodingKind kind) noexcept;

// The reading of a text that comes in parts (encoding/parts.h): Part() for each in order,
// then Reading() tells of the whole. Part() returns where the next part should start (a few
// bytes are read again, as encoding::TextClassifier asks). With considerUtf8, well-formed
// UTF-8 is a reading too, and wins unless EUC is clearly better.
class ReadingCheck final {
  public:
    explicit ReadingCheck(bool considerUtf8) noexcept : considerUtf8_(considerUtf8) {}
    // For a text already classified as `scanned`: Part() then leaves the classifier out.
    ReadingCheck(bool considerUtf8, encoding::EncodingKind scanned) noexcept;
    const unsigned char* Part(const unsigned char* p, const unsigned char* end, bool last);
    TextReading Reading() const;

    // Bytes from the first high byte that the model weighs.
    static constexpr std::size_t kSampleBytes = 16 * 1024;

  private:
    // The bytes from p on that no earlier part showed.
    void Check(const unsigned char* p, const unsigned char* end, bool last);
    void Sample(const unsigned char* p, const unsigned char* end);
    // Notes ESC ( I, ESC $ ( D and SO ... SI in a text that has no other sign so far.
    void NoteDesignations(const unsigned char* p, const unsigned char* end);
    // Whether the readings that could still change the answer have all been ruled out.
    bool Settled() const noexcept;

    bool considerUtf8_;
    bool classified_ = false;  // the kind was given
    encoding::TextClassifier classifier_;
    encoding::Utf8Check utf8_;
    std::size_t classifierBack_ = 0;  // bytes of the part the classifier reads again
    std::size_t utf8Back_ = 0;
    bool shiftJis_ = true;       // well formed so far
    bool shiftJisLead_ = false;  // a lead byte waits for its trail byte
    bool euc_ = true;            // well formed so far
    std::uint8_t eucNeed_ = 0;   // bytes still to come of an EUC character
    bool eucKana_ = false;       // the next is the byte of a half-width katakana
    bool jisExtension_ = false;  // ESC ( I, ESC $ ( D or SO ... SI seen
    bool shiftedOut_ = false;    // an SO waits for its SI
    std::string tail_;           // the last bytes of the part before
    bool sampling_ = false;      // the first high byte was seen and the sample is open
    bool sampled_ = false;       // the sample is complete
    std::string sample_;
};

// ReadingCheck over a whole text, classified here or already (`scanned`). The entry point for
// anything that must tell what bytes are: mojiconv's decode and classify, and the window.
TextReading ReadingOf(std::string_view text, bool considerUtf8);
TextReading ReadingOf(std::string_view text, bool considerUtf8, encoding::EncodingKind scanned);

// The kind of a text the scan gave `scanned` (ClassifyText, or ClassifyWithEscapesAdded with
// the repaired text), checked against its bytes: the window's and `mojiconv classify`'s kind.
// Kinds other than ShiftJis, Euc, ShiftJisOrEuc and Ascii come back as they are.
encoding::EncodingKind CheckedKind(std::string_view text, encoding::EncodingKind scanned);

}  // namespace mojikoro::repair
