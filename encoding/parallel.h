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
//  - LineEnd: after an LF whose byte in front is ASCII and no CR, or after a CR LF whose
//    byte in front is ASCII, no CR or LF and no trail byte. Neither line end byte is part of a
//    pair (a pair is led by a high byte), and after it ShiftJisToJis is out of kanji mode:
//    that lone byte ended it, and a CR LF in kanji mode (which keeps it on) or a CR CR LF
//    (one line end) is never cut. For every conversion but the JIS decodings.
//  - Utf8LineEnd: LineEnd for UTF-8 that is encoded to CP932 and on: the byte in front of
//    a CR LF follows ASCII too.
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
//  - HeaderLine: after an LF whose next byte is no blank (space or tab), so no fold: for
//    decoding mail headers, where words on two such lines are never adjacent.
enum class CutRule { LineEnd, Utf8LineEnd, NoTrail, KanjiOut, HeaderLine };

// The first place at or after `from` where text may be cut, or text.size().
std::size_t NextCut(std::string_view text, std::size_t from, CutRule rule) noexcept;

// Appends the conversion of one part (the index-th) to out.
using PartConversion =
    std::function<void(std::size_t index, std::string_view part, detail::Writer& out)>;

// Cuts text into parts of at least options.partSize bytes by the rule and hands the
// conversion of each part to sink, in order; once sink returns false, no further piece is
// handed to it. A part whose conversion is empty hands on nothing. What a conversion throws
// (bad_alloc under a memory limit) stops the others and is thrown again on this thread;
// when no thread can be started, the parts are converted on this one.
void ConvertOnCores(std::string_view text, CutRule rule, const PartConversion& convert,
                    const PieceSink& sink, const CoresOptions& options = {});

// The same with each part taken whole by a fresh part-wise step (encoding/parts.h).
void StepOnCores(std::string_view text, CutRule rule, const std::function<PartStep()>& makeStep,
                 const PieceSink& sink, const CoresOptions& options = {});

// Runs task(0) to task(count - 1), each once, on up to options.threads threads (this one
// among them) and returns when all are done; what a task throws stops the tasks not yet
// begun and is thrown again here.
void ForEachOnCores(std::size_t count, const std::function<void(std::size_t)>& task,
                    const CoresOptions& options = {});

// ClassifyText of a large text: its parts, as TextClassifier takes them, classified on
// several cores.
EncodingKind ClassifyOnCores(std::string_view text, const CoresOptions& options = {});

}  // namespace mojikoro::encoding
