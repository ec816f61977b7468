// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Large texts converted on several cores: the text is cut into parts where converting the
// parts one after another gives the bytes of converting the whole, the parts are converted
// in parallel into buffers that each thread reuses, and the results are handed on in order.

#include <cstddef>
#include <functional>
#include <string_view>

#include "encoding/cores.h"
#include "encoding/encoding.h"
#include "encoding/parts.h"
#include "encoding/scan.h"

namespace mojikoro::encoding {

// Where a conversion may cut its input.
//  - EveryLf: after every LF. The LF, below 0x80, ends a step whether it is ASCII or the
//    second byte of a pair (only a high byte leads one, and it takes whatever follows), and a
//    single shift's bytes are all high, so it is in no character; these conversions keep
//    nothing from one step to the next. For the EUC decodings (to Shift_JIS, extended, to
//    UTF-8: a lead byte the codec holds meets the LF, which pairs with none, and is let go),
//    ShiftJisToEuc, NormalizeOldJisEscapes (an LF is in no escape), and the encodings of
//    UTF-8 to ISO-2022-JP and EUC-JP (an LF is in no UTF-8 sequence; their first step writes
//    whole CP932 characters or "?", and their second ends every line in ASCII).
//  - LineEnd: for ShiftJisToJis, after an LF that ends one of its steps: alone, as a pair's
//    trail, or in a line end of kanji mode (CR LF, CR CR LF), which keeps the mode on. The
//    steps are followed from a place in front where they are known from the bytes around
//    alone (KanjiModeAt); a part there begins in the mode they leave, and only the last
//    closes kanji mode.
//  - NoTrail: after any byte below 0x40, which is never a CP932 trail byte, or after a byte
//    below 0x80 whose byte in front is below 0x80 too, so no lead byte: for decoding CP932
//    and UTF-8 (a text of letters alone has no byte below 0x40, yet must be cut too).
//  - KanjiOut: after an ESC ( B or ESC ( J that a byte below 0x40 follows, but not ESC (a
//    line end, a space, a digit, "/"). Whether it closed a kanji segment or stood outside
//    one, the JIS decodings are then outside a segment, and that byte, passed as it is and
//    never a trail byte, leaves no Shift_JIS lead byte waiting for the next part. (An ESC
//    could begin a kanji-in, which is dropped, and the pair after it could then be one.)
//    The escape repair too is then outside a segment, with no "$B" waiting for its segment:
//    the ESC stops every look for one.
//  - Repair: for the escape repair (AddMissingEscapes): KanjiOut's places, and after an LF
//    once the repair is out of every segment. With no ESC in front of the LF since the
//    text's start or a KanjiOut place, every segment it finds is of bytes 0x21..0x7E before
//    its kanji-out, and no look for one goes past an LF, so none is open and none looked
//    for at the LF. Past kRepairBack bytes in front of it, a segment may have been opened
//    by an ESC $ B further back: with no ESC since, it has ended by the LF if a "(B" or
//    "(J" stands at an even and at an odd place in between, one of them on its pairs' grid.
//    (A text whose ESCs were all lost is cut at nearly every line end.)
//  - HeaderLine: after an LF whose next byte is no blank (space or tab), so no fold: for
//    decoding mail headers, where words on two such lines are never adjacent.
enum class CutRule { EveryLf, LineEnd, NoTrail, KanjiOut, Repair, HeaderLine };

// The longest run of high bytes whose pairs LineEnd counts.
inline constexpr std::size_t kMostRun = std::size_t{64} << 10;
// How far in front of a place Repair looks for its ESCs and kanji-outs.
inline constexpr std::size_t kRepairBack = std::size_t{64} << 10;

// The first place at or after `from` where text may be cut, or text.size().
std::size_t NextCut(std::string_view text, std::size_t from, CutRule rule) noexcept;

// At a place CutRule::LineEnd allows (or 0): whether ShiftJisToJis of the whole text is in
// kanji mode there.
bool KanjiModeAt(std::string_view text, std::size_t cut) noexcept;

// Appends the conversion of one part (the index-th) to out.
using PartConversion =
    std::function<void(std::size_t index, std::string_view part, detail::Writer& out)>;

// Cuts text into parts of at least options.partSize bytes (less, down to 512 KB, where that
// gives every thread several) by the rule and hands the
// conversion of each part to sink, in order; once sink returns false, no further piece is
// handed to it. The pieces are handed on by the threads that made them, one at a time, each
// call finished before the next begins. A part whose conversion is empty hands on nothing.
// What a conversion throws (bad_alloc under a memory limit) stops the others, the parts not
// yet handed on are converted on this thread, and what fails there too is thrown again;
// what sink throws stops all and is thrown again. When no thread can be started, the parts
// are converted on this one.
void ConvertOnCores(std::string_view text, CutRule rule, const PartConversion& convert,
                    const PieceSink& sink, const CoresOptions& options = {});

// The same with each part taken whole by a fresh part-wise step (encoding/parts.h).
void StepOnCores(std::string_view text, CutRule rule, const std::function<PartStep()>& makeStep,
                 const PieceSink& sink, const CoresOptions& options = {});

// The most parts ConvertOnCores cuts a text of size bytes into: room for what a conversion
// keeps of each part.
std::size_t MostParts(std::size_t size, const CoresOptions& options = {});

// Runs task(0) to task(count - 1), each once, on up to options.threads threads (this one
// among them) and returns when all are done; what a task throws stops the tasks not yet
// begun and is thrown again here.
void ForEachOnCores(std::size_t count, const std::function<void(std::size_t)>& task,
                    const CoresOptions& options = {});

// ClassifyText of a large text: its parts, as TextClassifier takes them, classified on
// several cores.
EncodingKind ClassifyOnCores(std::string_view text, const CoresOptions& options = {});

}  // namespace mojikoro::encoding
