// SPDX-License-Identifier: GPL-3.0-or-later
// The decodings a text is shown by: the extended JIS and EUC decodings as Shift_JIS, and
// the display of a new clipboard text. Apart from the core (encoding.cpp) because they read
// the CP932 tables, which the table generator that links the core writes.
#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "encoding/shift_jis_out.h"

namespace mojikoro::encoding {
namespace {

using detail::InPieces;
using detail::ShiftJisOut;
using detail::Whole;
using detail::Writer;

template <Unheld kUnheld = Unheld::Question>
void ExtendedJisToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer, kUnheld);
    detail::DecodeJisExtendedSteps(text, out);
}

template <Unheld kUnheld = Unheld::Question>
void ExtendedOldJisToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer, kUnheld);
    detail::DecodeJisExtendedSteps(text, out, true);
}

template <Unheld kUnheld = Unheld::Question>
void ExtendedEucToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer, kUnheld);
    detail::DecodeEucSteps<true>(text, out);
}

}  // namespace

std::string ExtendedJisToShiftJis(std::string_view text, Unheld unheld) {
    return unheld == Unheld::Carried
               ? Whole(text, text.size(), ExtendedJisToShiftJisSteps<Unheld::Carried>)
               : Whole(text, text.size(), ExtendedJisToShiftJisSteps<>);
}
std::string ExtendedOldJisToShiftJis(std::string_view text, Unheld unheld) {
    return unheld == Unheld::Carried
               ? Whole(text, text.size(), ExtendedOldJisToShiftJisSteps<Unheld::Carried>)
               : Whole(text, text.size(), ExtendedOldJisToShiftJisSteps<>);
}
std::string ExtendedEucToShiftJis(std::string_view text, Unheld unheld) {
    return unheld == Unheld::Carried
               ? Whole(text, text.size() + text.size() / 3 + 4,
                       ExtendedEucToShiftJisSteps<Unheld::Carried>)
               : Whole(text, text.size() + text.size() / 3 + 4, ExtendedEucToShiftJisSteps<>);
}
void ExtendedJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                 const CoresOptions& cores) {
    InPieces(text, text.size(), sink, ExtendedJisToShiftJisSteps<>, CutRule::KanjiOut, cores);
}
void ExtendedOldJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                    const CoresOptions& cores) {
    InPieces(text, text.size(), sink, ExtendedOldJisToShiftJisSteps<>, CutRule::KanjiOut, cores);
}
void ExtendedEucToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                 const CoresOptions& cores) {
    InPieces(text, text.size() + text.size() / 3 + 4, sink, ExtendedEucToShiftJisSteps<>,
             CutRule::EveryLf, cores);
}
DisplayDecoding DecodeForDisplayInPlace(std::string_view clipText, bool addEscapes,
                                        KindCheck check) {
    DisplayPlan plan = PlanDisplay(clipText, addEscapes, check);
    switch (plan.decoder) {
        case DisplayDecoder::Jis:
            return {plan.kind, false, ExtendedJisToShiftJis(plan.Text(clipText), Unheld::Carried)};
        case DisplayDecoder::OldJis:
            return {plan.kind, false,
                    ExtendedOldJisToShiftJis(plan.Text(clipText), Unheld::Carried)};
        case DisplayDecoder::Euc:
            return {plan.kind, false, ExtendedEucToShiftJis(plan.Text(clipText), Unheld::Carried)};
        case DisplayDecoder::None:
            break;
    }
    if (plan.usesHeld) return {plan.kind, false, std::move(plan.held)};
    return {plan.kind, true, std::string()};
}

DisplayText DecodeForDisplay(std::string_view clipText, bool addEscapes, KindCheck check) {
    DisplayDecoding d = DecodeForDisplayInPlace(clipText, addEscapes, check);
    if (d.asGiven) d.text = detail::CopyText(clipText);
    return {d.kind, std::move(d.text)};
}

}  // namespace mojikoro::encoding
