// The decodings a text is shown by: the extended JIS and EUC decodings as Shift_JIS, and
// the display of a new clipboard text. Apart from the core (encoding.cpp) because they read
// the CP932 tables, which the table generator that links the core writes.
#include "encoding/encoding.h"
#include "encoding/shift_jis_out.h"

namespace mojikoro::encoding {
namespace {

using detail::InPieces;
using detail::ShiftJisOut;
using detail::Whole;
using detail::Writer;

void ExtendedJisToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer);
    detail::DecodeJisExtendedSteps(text, out);
}

void ExtendedOldJisToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer);
    detail::DecodeJisExtendedSteps(text, out, true);
}

void ExtendedEucToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer);
    detail::DecodeEucSteps<true>(text, out);
}

}  // namespace

// A JIS X 0212 character without a CP932 form comes out as its three EUC-JP bytes.
std::string ExtendedJisToShiftJis(std::string_view text) {
    return Whole(text, text.size(), ExtendedJisToShiftJisSteps);
}
std::string ExtendedOldJisToShiftJis(std::string_view text) {
    return Whole(text, text.size(), ExtendedOldJisToShiftJisSteps);
}
std::string ExtendedEucToShiftJis(std::string_view text) {
    return Whole(text, text.size() + 2, ExtendedEucToShiftJisSteps);
}
void ExtendedJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                 const CoresOptions& cores) {
    InPieces(text, text.size(), sink, ExtendedJisToShiftJisSteps, CutRule::KanjiOut, cores);
}
void ExtendedOldJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                    const CoresOptions& cores) {
    InPieces(text, text.size(), sink, ExtendedOldJisToShiftJisSteps, CutRule::KanjiOut, cores);
}
void ExtendedEucToShiftJisPieces(std::string_view text, const PieceSink& sink,
                                 const CoresOptions& cores) {
    InPieces(text, text.size() + 2, sink, ExtendedEucToShiftJisSteps, CutRule::LineEnd, cores);
}
DisplayDecoding DecodeForDisplayInPlace(std::string_view clipText, bool addEscapes,
                                        KindCheck check) {
    DisplayPlan plan = PlanDisplay(clipText, addEscapes, check);
    switch (plan.decoder) {
        case DisplayDecoder::Jis:
            return {plan.kind, false, ExtendedJisToShiftJis(plan.Text(clipText))};
        case DisplayDecoder::OldJis:
            return {plan.kind, false, ExtendedOldJisToShiftJis(plan.Text(clipText))};
        case DisplayDecoder::Euc:
            return {plan.kind, false, ExtendedEucToShiftJis(plan.Text(clipText))};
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
