// SPDX-License-Identifier: GPL-3.0-or-later
#include "repair/reading.h"

#include <algorithm>
#include <cstdlib>

#include "encoding/scan.h"
#include "encoding/utf8.h"
#include "repair/code_pages.h"
#include "repair/plausibility.h"

namespace mojikoro::repair {
namespace {

using encoding::EncodingKind;
using encoding::NextCodePoint;

// How far a reading must score above the other to win: at least this many tenths (one
// character's worth), and a quarter of the other's score.
constexpr std::int64_t kClearMargin = 30;
// What each kana of a katakana word weighs, in tenths: above a lone katakana, as a word is
// better evidence than a character.
constexpr int kKatakanaWordKana = 45;
// Two high bytes are one EUC character or two half-width katakana about as often: so few
// leave the scan's answer standing.
constexpr std::size_t kLeastHighBytes = 4;

// A reading of the sample by the model: its score, or none when the bytes are no text of
// that encoding (a pair no character stands for) or hold what no text holds.
struct Weighed {
    bool text = false;
    std::int64_t score = 0;
    bool western = false;  // a UTF-8 reading that reads as Western writing
};

bool HoldsNoText(const Tally& tally) {
    return tally.Count(CharClass::C1Control) != 0 || tally.Count(CharClass::PrivateUse) != 0;
}

// Whether half-width katakana hold what shows katakana writing: a sound mark, the long-vowel
// mark or a small kana (bytes read apart give a run of plain kana as readily).
bool WrittenMarks(std::string_view run) {
    for (std::size_t i = 0; i < run.size();) {
        const char32_t cp = NextCodePoint(run, i);
        if (cp == U'ﾞ' || cp == U'ﾟ' || cp == U'ｰ' || (cp >= U'ｧ' && cp <= U'ｯ')) return true;
    }
    return false;
}

// What the runs of half-width katakana of a reading gain over the weight the reading gave
// them (as half-width katakana in Shift_JIS and UTF-8, as katakana in EUC-JP): a run that is a
// katakana word, or two or three written together, was typed as such and weighs kKatakanaWordKana a
// kana; a run written as a person writes katakana (sound marks after the kana that take them,
// the long-vowel mark and the small kana after a kana), with one of those, weighs as katakana. The
// half-width punctuation 、「」・ is no katakana.
std::int64_t KatakanaRunsGain(std::string_view utf8, Writer writer) {
    const int given = writer == Writer::EucJp ? Weight(0, CharClass::Katakana)
                                              : Weight(0, CharClass::HalfwidthKana);
    std::int64_t gain = 0;
    std::size_t runStart = 0;
    std::int64_t runLength = 0;
    auto endRun = [&](std::size_t runEnd) {
        if (runLength == 0) return;
        const std::string_view run = utf8.substr(runStart, runEnd - runStart);
        Tally tally;
        for (std::size_t i = 0; i < run.size();) tally.Add(NextCodePoint(run, i));
        const int weight = HalfwidthKatakanaInWords(run) ? kKatakanaWordKana
                           : tally.HalfwidthWellFormed() && WrittenMarks(run)
                               ? Weight(0, CharClass::Katakana)
                               : given;
        gain += runLength * std::max(0, weight - given);
        runLength = 0;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        if (IsHalfwidthKana(NextCodePoint(utf8, i))) {
            if (runLength++ == 0) runStart = at;
        } else {
            endRun(at);
        }
    }
    endRun(utf8.size());
    return gain;
}

Weighed Weigh(std::string_view sample, Writer writer) {
    std::string utf8;
    Tally tally;
    Weighed w;
    w.text = Decode(sample, writer, utf8, tally) && !HoldsNoText(tally);
    w.score = tally.Score();
    // UTF-8's half-width katakana are as typed, like Shift_JIS's: without their gain, four
    // of them (ｱｰｶｲ) lose to the six kanji their twelve bytes make as EUC.
    w.score += KatakanaRunsGain(utf8, writer);
    if (writer == Writer::Utf8) {
        // Latin-1's letters and signs are what Western text is written in.
        bool latin1 = true;
        for (std::size_t i = 0; i < utf8.size();) latin1 = NextCodePoint(utf8, i) <= 0xFF && latin1;
        w.western = latin1 || LooksWestern(utf8);
    }
    return w;
}

// Whether reading a scores clearly above reading b.
bool ClearlyAbove(const Weighed& a, const Weighed& b) {
    if (!a.text) return false;
    if (!b.text) return true;
    return a.score - b.score >= std::max(kClearMargin, std::abs(b.score) / 4);
}

bool IsShiftJisLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsShiftJisTrail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
bool IsEucByte(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

}  // namespace

bool MayBeUtf8(EncodingKind kind) noexcept {
    return kind == EncodingKind::ShiftJis || kind == EncodingKind::Euc ||
           kind == EncodingKind::ShiftJisOrEuc;
}

ReadingCheck::ReadingCheck(bool considerUtf8, EncodingKind scanned) noexcept
    : considerUtf8_(considerUtf8), classified_(true) {
    classifier_.Note(scanned);
}

const unsigned char* ReadingCheck::Part(const unsigned char* p, const unsigned char* end,
                                        bool last) {
    // The classifier and the UTF-8 check each go on where they asked to: the part starts at
    // the earlier of the two, and the byte checks see only what is new.
    const std::size_t back = std::max(classifierBack_, utf8Back_);
    const unsigned char* next = end;
    if (!classified_) {
        next = classifier_.Part(p + (back - classifierBack_), end, last);
        classifierBack_ = static_cast<std::size_t>(end - next);
    }
    if (considerUtf8_) {
        const unsigned char* checked = utf8_.Part(p + (back - utf8Back_), end, last);
        utf8Back_ = static_cast<std::size_t>(end - checked);
        next = std::min(next, checked);
    }
    Check(p + back, end, last);
    return next;
}

void ReadingCheck::NoteDesignations(const unsigned char* p, const unsigned char* end) {
    const std::string_view part(reinterpret_cast<const char*>(p),
                                static_cast<std::size_t>(end - p));
    // The last bytes of the part before with the first of this one: a sequence across the
    // edge.
    std::string edge = tail_;
    edge.append(part.substr(0, 3));
    for (const std::string_view text : {std::string_view(edge), part}) {
        if (text.find("\x1B(I") != std::string_view::npos ||
            text.find("\x1B$(D") != std::string_view::npos)
            jisExtension_ = true;
    }
    // SO and, after it, SI: half-width katakana shifted out.
    for (std::size_t from = 0; !jisExtension_;) {
        const std::size_t at = part.find(shiftedOut_ ? '\x0F' : '\x0E', from);
        if (at == std::string_view::npos) break;
        jisExtension_ = shiftedOut_;
        shiftedOut_ = true;
        from = at + 1;
    }
    tail_.append(part.substr(part.size() - std::min<std::size_t>(part.size(), 3)));
    tail_.erase(0, tail_.size() - std::min<std::size_t>(tail_.size(), 3));
}

void ReadingCheck::Check(const unsigned char* p, const unsigned char* end, bool last) {
    // A text of ASCII and JIS designations other than kanji-in is JIS too.
    if (!jisExtension_ && classifier_.Kind() == EncodingKind::Ascii) NoteDesignations(p, end);
    // Only a text whose only sign is high bytes is weighed.
    if (!sampled_ && MayBeUtf8(classifier_.Kind())) Sample(p, end);
    constexpr std::ptrdiff_t kStretch = 4096;
    while (p < end && !Settled()) {
        const unsigned char* stop = p + std::min(kStretch, end - p);
        for (; p < stop; ++p) {
            // ASCII a block at a time while no character is open.
            if (!shiftJisLead_ && eucNeed_ == 0) {
                p = encoding::detail::FindHigh(p, stop);
                if (p == stop) break;
            }
            const unsigned char b = *p;
            if (shiftJis_) {
                if (shiftJisLead_) {
                    shiftJis_ = IsShiftJisTrail(b);
                    shiftJisLead_ = false;
                } else if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF)) {
                    shiftJis_ = IsShiftJisLead(b);
                    shiftJisLead_ = shiftJis_;
                }
            }
            if (euc_) {
                if (eucNeed_ != 0) {
                    euc_ = eucKana_ ? b >= 0xA1 && b <= 0xDF : IsEucByte(b);
                    eucKana_ = false;
                    --eucNeed_;
                } else if (b >= 0x80) {
                    euc_ = IsEucByte(b) || b == 0x8E || b == 0x8F;
                    eucNeed_ = b == 0x8F ? 2 : 1;
                    eucKana_ = b == 0x8E;
                }
            }
            // A reading ruled out waits for nothing.
            if (!shiftJis_) shiftJisLead_ = false;
            if (!euc_) eucNeed_ = 0;
        }
    }
    if (last) {
        shiftJis_ = shiftJis_ && !shiftJisLead_;
        euc_ = euc_ && eucNeed_ == 0;
    }
}

void ReadingCheck::Sample(const unsigned char* p, const unsigned char* end) {
    if (!sampling_) {
        // Every byte before the first high byte is a character of its own in each reading,
        // so the sample starts at a character in all of them.
        p = encoding::detail::FindHigh(p, end);
        if (p == end) return;
        sampling_ = true;
    }
    const std::size_t room = 2 * kSampleBytes - sample_.size();
    const auto n = std::min(room, static_cast<std::size_t>(end - p));
    sample_.append(reinterpret_cast<const char*>(p), n);
    if (sample_.size() < kSampleBytes) return;
    // It ends after a byte below 0x40, which no reading takes as a trail or continuation
    // byte; failing one, wherever it is.
    const std::size_t cut = sample_.find_first_of(
        std::string_view("\0\t\n\r !\"#$%&'()*+,-./0123456789:;<=>?", 36), kSampleBytes);
    if (cut != std::string::npos) {
        sample_.resize(cut + 1);
        sampled_ = true;
    } else if (sample_.size() == 2 * kSampleBytes) {
        sampled_ = true;
    }
}

bool ReadingCheck::Settled() const noexcept {
    // Once the scan has decided, only the other reading can overturn it, and only while it
    // is well formed; UTF-8 gives way only to EUC.
    if (considerUtf8_ && utf8_.Valid() && euc_) return false;
    switch (classifier_.Kind()) {
        case EncodingKind::ShiftJis:
            return !euc_;
        case EncodingKind::Euc:
            return !shiftJis_;
        case EncodingKind::ShiftJisOrEuc:
        case EncodingKind::Ascii:
            return !shiftJis_ && !euc_;
        default:
            return true;  // a JIS sign: no reading of high bytes is asked for
    }
}

TextReading ReadingCheck::Reading() const {
    const EncodingKind scanned = classifier_.Kind();
    if (scanned == EncodingKind::Ascii && jisExtension_) return {EncodingKind::Jis, false};
    if (!MayBeUtf8(scanned)) return {scanned, false};
    if (considerUtf8_ && utf8_.Valid()) {
        // Western text is never read as kanji.
        if (euc_) {
            const Weighed utf8 = Weigh(sample_, Writer::Utf8);
            if (!utf8.western && ClearlyAbove(Weigh(sample_, Writer::EucJp), utf8))
                return {EncodingKind::Euc, false};
        }
        return {scanned, true};
    }
    if (shiftJis_ != euc_) return {shiftJis_ ? EncodingKind::ShiftJis : EncodingKind::Euc, false};
    if (!shiftJis_ || std::count_if(sample_.begin(), sample_.end(), [](char c) {
                          return static_cast<unsigned char>(c) >= 0x80;
                      }) < static_cast<std::ptrdiff_t>(kLeastHighBytes))
        return {scanned, false};
    const Weighed sj = Weigh(sample_, Writer::Cp932);
    const Weighed eu = Weigh(sample_, Writer::EucJp);
    if (ClearlyAbove(sj, eu)) return {EncodingKind::ShiftJis, false};
    if (ClearlyAbove(eu, sj)) return {EncodingKind::Euc, false};
    // The scan takes EUC-JP's single shifts 0x8E and 0x8F for Shift_JIS lead bytes: where the
    // first high byte is one, its answer proves nothing, and the better reading wins.
    const auto first = static_cast<unsigned char>(sample_.front());
    if (scanned == EncodingKind::ShiftJis && (first == 0x8E || first == 0x8F) && eu.text &&
        eu.score > sj.score)
        return {EncodingKind::Euc, false};
    return {scanned, false};
}

namespace {

TextReading ReadWhole(ReadingCheck& check, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    check.Part(p, p + text.size(), true);
    return check.Reading();
}

}  // namespace

TextReading ReadingOf(std::string_view text, bool considerUtf8) {
    ReadingCheck check(considerUtf8);
    return ReadWhole(check, text);
}

TextReading ReadingOf(std::string_view text, bool considerUtf8, EncodingKind scanned) {
    if (!MayBeUtf8(scanned) && scanned != EncodingKind::Ascii) return {scanned, false};
    ReadingCheck check(considerUtf8, scanned);
    return ReadWhole(check, text);
}

EncodingKind CheckedKind(std::string_view text, EncodingKind scanned) {
    return ReadingOf(text, false, scanned).kind;
}

}  // namespace mojikoro::repair
