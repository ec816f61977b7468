// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text routines over a text that comes in parts, such as a pipe read a buffer at a
// time: memory stays that of one part however long the text. A step converts what it can
// of a part, writes it to out and returns where it stopped: at end, or, when more text
// follows (!last), before bytes whose meaning depends on what comes next; those bytes (at
// most kMostLeft) go in front of the next part. Over the parts of any text, the output
// equals the routine's result over the whole. Each factory call gives a fresh step, with
// the state of the start of a text.

#include <cstddef>
#include <functional>

#include "encoding/encoding.h"
#include "encoding/scan.h"

namespace mojikoro::encoding {

using PartStep = std::function<const detail::Byte*(const detail::Byte* p, const detail::Byte* end,
                                                   bool last, detail::Writer& out)>;
// An open escape and a pair's first byte; in old JIS also a pair that an ESC $ @ goes past.
inline constexpr std::size_t kMostLeft = 5;

PartStep JisToShiftJisParts();
PartStep OldJisToShiftJisParts();
PartStep EucToShiftJisParts();
PartStep ShiftJisToJisParts();
PartStep ShiftJisToEucParts();
PartStep NormalizeOldJisEscapesParts();
PartStep AddMissingEscapesParts();

// ClassifyText over a text in parts: Part() for each in order, then Kind() is the kind of
// the whole. Part() returns where the next part should start; the last two bytes are read
// again with it, so an escape or a Shift_JIS/EUC decision across the edge is seen.
class TextClassifier final {
  public:
    const detail::Byte* Part(const detail::Byte* p, const detail::Byte* end, bool last) noexcept;
    // Takes the kind of the next part, as Part() reads it (the two bytes again included).
    void Note(EncodingKind kindOfPart) noexcept;
    EncodingKind Kind() const noexcept;

  private:
    bool multiple_ = false;
    bool newJis_ = false;
    bool oldJis_ = false;
    bool high_ = false;
    EncodingKind guess_ = EncodingKind::ShiftJisOrEuc;
};

}  // namespace mojikoro::encoding
