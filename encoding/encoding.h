// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte-string routines of the encoding core: classification of a text's Japanese
// encoding, conversion between JIS, EUC and Shift_JIS, and JIS escape repair.
// Every routine is pure, never throws (beyond allocation failure), and runs in time
// and memory linear in its input.

#include <functional>
#include <string>
#include <string_view>

#include "encoding/cores.h"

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
// JisToShiftJis(NormalizeOldJisEscapes(text)) in one pass, without the normalised copy.
std::string OldJisToShiftJis(std::string_view text);
std::string EucToShiftJis(std::string_view text);
std::string ShiftJisToJis(std::string_view text);
std::string ShiftJisToEuc(std::string_view text);

// The four conversions a few megabytes at a time, for output that streams: the pieces,
// handed to sink in order, join to the routine's result. Once sink returns false, no
// further piece is handed to it. A text from cores.from on is converted in parts on several
// cores.
using PieceSink = std::function<bool(std::string_view)>;
void JisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                         const CoresOptions& cores = {});
void OldJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                            const CoresOptions& cores = {});
void EucToShiftJisPieces(std::string_view text, const PieceSink& sink,
                         const CoresOptions& cores = {});
void ShiftJisToJisPieces(std::string_view text, const PieceSink& sink,
                         const CoresOptions& cores = {});
void ShiftJisToEucPieces(std::string_view text, const PieceSink& sink,
                         const CoresOptions& cores = {});

// The first `maxBytes` bytes of a Shift_JIS text, one byte fewer when the cut would fall
// between a lead byte and its trail byte, so a two-byte character is never split; nor is a
// character the window's text carries (encoding/cp932.h).
std::string_view ShiftJisPrefix(std::string_view text, std::size_t maxBytes) noexcept;

std::string NormalizeOldJisEscapes(std::string_view text);
std::string AddMissingEscapes(std::string_view text);
// ClassifyText(AddMissingEscapes(text)), the repair made a part at a time and not kept.
EncodingKind ClassifyWithEscapesAdded(std::string_view text);

// The window caption that names a kind: "Mojikoro  <<JIS>>" and so on, "Mojikoro" for
// Ascii and for any value outside the seven.
std::string_view KindCaption(EncodingKind kind) noexcept;

// What checks the classifier's kind of a text against the text before it is decoded: the
// kind to go by. The repair module's repair::CheckedKind, which reads the bytes, is one; a
// null check keeps the classifier's kind.
using KindCheck = EncodingKind (*)(std::string_view text, EncodingKind classified);

// What a new clipboard text becomes for display: escape repair when asked, the kind (checked
// by check), and the Shift_JIS text (JIS kinds decoded by ExtendedJisToShiftJis, as if their
// old-JIS escapes had been normalised, Euc by ExtendedEucToShiftJis, both with what CP932
// lacks carried (encoding/cp932.h), every other kind unchanged).
struct DisplayText {
    EncodingKind kind;
    std::string text;
};
DisplayText DecodeForDisplay(std::string_view clipText, bool addEscapes, KindCheck check = nullptr);

// The same without copying a text that is shown as it came: then `asGiven` is true and
// `text` is empty.
struct DisplayDecoding {
    EncodingKind kind;
    bool asGiven;
    std::string text;
};
DisplayDecoding DecodeForDisplayInPlace(std::string_view clipText, bool addEscapes,
                                        KindCheck check = nullptr);

// The same steps up to the last one, for callers that decode in their own way (to UTF-8,
// in pieces): the kind, the decoding it calls for, and the text to decode, which is the
// given text or the repaired copy held in `held`.
enum class DisplayDecoder { None, Jis, OldJis, Euc };
struct DisplayPlan {
    EncodingKind kind;
    DisplayDecoder decoder;
    bool usesHeld;
    std::string held;
    std::string_view Text(std::string_view clipText) const noexcept {
        return usesHeld ? std::string_view(held) : clipText;
    }
};
DisplayPlan PlanDisplay(std::string_view clipText, bool addEscapes, KindCheck check = nullptr);
// The decoding PlanDisplay picks for a text of that kind.
DisplayDecoder DecoderFor(EncodingKind kind) noexcept;

}  // namespace mojikoro::encoding
