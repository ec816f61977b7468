// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host code page (CP932) at the edges of the program: Shift_JIS byte strings to and
// from Unicode. Decoding carries every byte that is not valid CP932 losslessly, so
// Encode(Decode(bytes)) == bytes for every byte string (both with or both without
// Unheld::Carried, below). Encoding accepts both the JIS and
// the Microsoft forms of the characters that differ between the two tables; characters
// CP932 cannot hold become "?".
//
// The tables come from the system's iconv ("CP932"), read at build time (cp932_tablegen).
// What decoding yields for bytes that do not stand for a character of their own, in
// private-use code points that CP932 itself never produces (its user-defined area is
// U+E000..U+E757):
//   - a byte that starts no CP932 character (0x80, 0xA0, 0xFD..0xFF, a lead byte whose
//     trail byte is not valid or that ends the text): U+F700 + the byte (U+F780..U+F7FF);
//     the byte after a bad lead byte is decoded afresh;
//   - a valid pair that CP932 never writes because another pair holds the same character
//     (the NEC-selected IBM extensions 0xED40..0xEEFC, the doubles in rows 0x87 and 0xFA):
//     U+F000 upward, one code point per pair in the order of their byte codes.
// Encoding turns those code points back into the same bytes. Input that is not valid
// UTF-8 or UTF-16 (a bad sequence, a lone surrogate) becomes one "?" per bad byte or unit.
//
// The window's Shift_JIS text holds any Unicode text: a character CP932 cannot hold (ü, é,
// 😀, a JIS X 0212 kanji) is carried in it as kCarriedCharLead (0xFF, a byte that starts no
// CP932 character) followed by the character's UTF-8. Both directions do so only when asked
// (Unheld::Carried: the window's text at its edges, the Qt widgets, the clipboard, the mail
// header of the window); decoding then reads only that exact form so, and any other 0xFF
// stays a carried byte. Everything else (mojiconv, the JIS and EUC encoders) writes "?" and
// reads 0xFF as a byte.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "encoding/cores.h"
#include "encoding/parts.h"

namespace mojikoro::encoding {

// What encoding does with a character CP932 cannot hold.
enum class Unheld {
    Question,  // encoded as "?"; 0xFF decoded as a byte
    Carried,   // kCarriedCharLead and its UTF-8 both ways, for the window's text
};
inline constexpr unsigned char kCarriedCharLead = 0xFF;

std::u16string Cp932ToUtf16(std::string_view bytes, Unheld unheld = Unheld::Question);
std::string Utf16ToCp932(std::u16string_view text, Unheld unheld = Unheld::Question);

std::string Cp932ToUtf8(std::string_view bytes, Unheld unheld = Unheld::Question);
std::string Utf8ToCp932(std::string_view utf8, Unheld unheld = Unheld::Question);

// Text from outside that is UTF-8 when it is valid UTF-8 and legacy bytes otherwise (file
// names, clipboard texts): valid UTF-8 becomes its CP932 form, anything else is kept as it is.
std::string Utf8OrBytesToCp932(std::string_view text);

// A file name or path as the windows show it: names on this system are UTF-8.
inline std::string FileNameToCp932(std::string_view name) { return Utf8OrBytesToCp932(name); }

// Shift_JIS text as Windows decodes it, a few megabytes at a time, for output that streams:
// the pieces, handed to sink in order, join to Cp932ToUtf8(bytes) but for the pairs CP932
// writes as other pairs (NEC row 13's doubles, the NEC-selected IBM rows), which are their
// characters (髙, 﨑), not carried code points. Stops early when sink returns false. A text
// from cores.from on is decoded in parts on several cores.
void Cp932ToUtf8Pieces(std::string_view bytes, const std::function<bool(std::string_view)>& sink,
                       const CoresOptions& cores = {});

// The decodings a text is shown by (the window, mojiconv decode): JisToShiftJis,
// OldJisToShiftJis and EucToShiftJis, which keep to the pair arithmetic of JIS X 0208, with
// the rest of what ISO-2022-JP and EUC-JP texts hold read as the characters it stands for:
// half-width katakana (EUC-JP's 0x8E pairs, JIS's ESC ( I segments and SO ... SI) as the
// single bytes 0xA1..0xDF; JIS X 0212 (EUC-JP's 0x8F triples, JIS's ESC $ ( D segments) as
// the CP932 character where there is one, else "?" or, with Unheld::Carried, carried as the
// window carries what CP932 lacks (a code EUC-JP leaves empty as its three EUC-JP bytes,
// which lose nothing). In JIS a kanji segment also ends at ESC ( I and ESC $ ( D. The pieces
// (mojiconv decode --to sjis) write "?".
std::string ExtendedJisToShiftJis(std::string_view text, Unheld unheld = Unheld::Question);
std::string ExtendedOldJisToShiftJis(std::string_view text, Unheld unheld = Unheld::Question);
std::string ExtendedEucToShiftJis(std::string_view text, Unheld unheld = Unheld::Question);
void ExtendedJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                 const CoresOptions& cores = {});
void ExtendedOldJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                    const CoresOptions& cores = {});
void ExtendedEucToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                 const CoresOptions& cores = {});

// What ExtendedJisToShiftJis, ExtendedOldJisToShiftJis and ExtendedEucToShiftJis read, as
// UTF-8 in one pass and in pieces as above: JIS X 0208 as EUC-JP stands for it (0x2141 is
// U+301C WAVE DASH; likewise ‖ − ¢ £ ¬, where CP932 has ∥ － ￠ ￡ ￢), NEC row 13 and the
// NEC-selected IBM rows as CP932's characters, half-width katakana and JIS X 0212 as their
// characters (a JIS X 0212 code EUC-JP leaves empty as its three bytes, carried); everything
// else as Cp932ToUtf8 gives the Shift_JIS bytes of the pair arithmetic.
void JisToUtf8Pieces(std::string_view jis, const std::function<bool(std::string_view)>& sink,
                     const CoresOptions& cores = {});
void OldJisToUtf8Pieces(std::string_view jis, const std::function<bool(std::string_view)>& sink,
                        const CoresOptions& cores = {});
void EucToUtf8Pieces(std::string_view euc, const std::function<bool(std::string_view)>& sink,
                     const CoresOptions& cores = {});
// The same two as whole texts.
std::string OldJisToUtf8(std::string_view jis);
std::string EucToUtf8(std::string_view euc);

// What encoding to JIS or EUC met that the target cannot hold, and what it wrote in another
// form. A character CP932 lacks, one of the user-defined area and a carried byte are
// written as "?".
struct EncodeReport {
    std::size_t unencodable = 0;  // characters written as "?"
    char32_t first = 0;           // the first of them
    std::size_t invalid = 0;      // bytes that are not valid UTF-8, each written as "?"
    std::size_t halfWidth = 0;    // half-width katakana written full-width (JIS only)
    std::size_t extensions = 0;   // NEC and IBM extensions, written as Windows writes them
    bool Clean() const noexcept { return unencodable == 0 && invalid == 0; }
    // Adds the counts of a text that follows this one's.
    EncodeReport& operator+=(const EncodeReport& later) noexcept;
};

// What a report tells, in words for the user ("JIS" or "EUC" the target): what was written
// as "?", "2 characters cannot be written in JIS (the first is U+00E9)" and "3 bytes are not
// valid UTF-8"; and what was written in another form, "4 half-width katakana written as
// full-width katakana (JIS has none)" and "1 NEC or IBM extension character written as
// Windows writes it". Each is empty when there is nothing to tell.
std::string LostText(const EncodeReport& report, bool jis);
std::string RewrittenText(const EncodeReport& report, bool jis);

// The text as ISO-2022-JP and as EUC-JP (encoding/unicode_out.h says how: ASCII by
// ESC ( B, the text ending in ASCII; half-width katakana full-width in JIS, SS2 in EUC; the
// NEC and IBM extensions as Windows writes them), in pieces as above, without a Shift_JIS
// copy of the whole text. A long text is read on a
// second thread, a few parts ahead, and one from cores.from on is converted on the cores;
// sink is called on the calling thread only. When the sink took every piece, report (if
// given) tells what the text held that the target cannot.
void Utf8ToJisPieces(std::string_view utf8, const std::function<bool(std::string_view)>& sink,
                     EncodeReport* report = nullptr, const CoresOptions& cores = {});
void Utf8ToEucPieces(std::string_view utf8, const std::function<bool(std::string_view)>& sink,
                     EncodeReport* report = nullptr, const CoresOptions& cores = {});

// The same two over a text that comes in parts (see encoding/parts.h); a part's UTF-8
// sequence cut at its end waits for the rest. report (if given) counts over all the parts
// the step takes, and must outlive it.
PartStep Utf8ToJisParts(EncodeReport* report = nullptr);
PartStep Utf8ToEucParts(EncodeReport* report = nullptr);

// First code point of each private-use block above.
inline constexpr char16_t kCarriedByteBase = 0xF700;
inline constexpr char16_t kCarriedPairBase = 0xF000;

}  // namespace mojikoro::encoding
