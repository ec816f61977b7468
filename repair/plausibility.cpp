// SPDX-License-Identifier: GPL-3.0-or-later
#include "repair/plausibility.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "encoding/cp932_tables.h"
#include "encoding/utf8.h"
#include "repair/tables.h"

namespace mojikoro::repair {

using encoding::NextCodePoint;

namespace {

using Classes = std::array<CharClass, 0x10000>;

void Fill(Classes& t, char32_t first, char32_t last, CharClass c) {
    for (char32_t cp = first; cp <= last; ++cp) t[cp] = c;
}

// By code point ranges first, then by the JIS X 0208 row each character of the table sits
// in, so a character's JIS row decides where it has one.
std::unique_ptr<Classes> BuildClasses() {
    auto t = std::make_unique<Classes>();
    t->fill(CharClass::Other);
    Fill(*t, 0x00, 0x7F, CharClass::Ascii);
    Fill(*t, 0x00, 0x1F, CharClass::AsciiControl);
    (*t)[0x7F] = CharClass::AsciiControl;
    for (char32_t cp : {U'\t', U'\n', U'\r'}) (*t)[cp] = CharClass::Ascii;
    Fill(*t, 0x80, 0x9F, CharClass::C1Control);
    Fill(*t, 0xA0, 0x24F, CharClass::Latin);
    (*t)[0xA0] = CharClass::Ascii;  // the no-break space is a space, in any language
    Fill(*t, 0x2000, 0x2BFF, CharClass::JisSymbol);  // punctuation, arrows, math, shapes
    Fill(*t, 0x2500, 0x257F, CharClass::JisLetter);  // box drawing
    Fill(*t, 0x2580, 0x259F, CharClass::JisLetter);  // block elements, as CP437 shows them
    Fill(*t, 0x3000, 0x303F, CharClass::JapanesePunct);
    Fill(*t, 0x3041, 0x3096, CharClass::Hiragana);  // U+3040, U+3097, U+3098 are unassigned
    Fill(*t, 0x3099, 0x309F, CharClass::Hiragana);
    Fill(*t, 0x30A0, 0x30FF, CharClass::Katakana);
    Fill(*t, 0x31F0, 0x31FF, CharClass::Katakana);
    Fill(*t, 0x3200, 0x33FF, CharClass::JisSymbol);  // enclosed and squared forms
    Fill(*t, 0x3400, 0x4DBF, CharClass::KanjiOther);
    Fill(*t, 0x4E00, 0x9FFF, CharClass::KanjiOther);
    Fill(*t, 0xE000, 0xF8FF, CharClass::PrivateUse);
    Fill(*t, 0xF900, 0xFAFF, CharClass::KanjiOther);
    Fill(*t, 0xFF01, 0xFF5E, CharClass::FullwidthAlnum);
    Fill(*t, 0xFF61, 0xFF9F, CharClass::HalfwidthKana);

    for (int i = 0; i < 94 * 94; ++i) {
        const char16_t cp = tables::kEucX0208[i];
        if (cp == 0) continue;
        const int row = i / 94 + 1;
        CharClass c = CharClass::Other;
        if (row == 1)
            c = cp >= 0x2000 ? CharClass::JapanesePunct : CharClass::JisSymbol;
        else if (row == 2)
            c = CharClass::JisSymbol;
        else if (row == 3)
            c = CharClass::FullwidthAlnum;
        else if (row == 4)
            c = CharClass::Hiragana;
        else if (row == 5)
            c = CharClass::Katakana;
        else if (row <= 8)
            c = CharClass::JisLetter;
        else if (row >= 16 && row <= 47)
            c = CharClass::Kanji1;
        else if (row >= 48 && row <= 84)
            c = CharClass::Kanji2;
        (*t)[cp] = c;
    }
    // The Microsoft forms of row-1 characters (～ ∥ － ￠ ￡ ￢) and the NEC row 13.
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const char16_t row1 =
            encoding::cp932::PairCharacter(0x81, static_cast<std::uint8_t>(trail));
        if (row1 >= 0x2000 && (*t)[row1] != CharClass::JapanesePunct) {
            (*t)[row1] = CharClass::JapanesePunct;
        }
        const char16_t nec = encoding::cp932::PairCharacter(0x87, static_cast<std::uint8_t>(trail));
        if (nec != 0 && (*t)[nec] == CharClass::Other) (*t)[nec] = CharClass::JisSymbol;
    }
    return t;
}

const Classes& GetClasses() {
    static const std::unique_ptr<Classes> classes = BuildClasses();
    return *classes;
}

constexpr char32_t kFirstIdeograph = 0x4E00;
constexpr std::size_t kIdeographs = 0xA000 - kFirstIdeograph;
constexpr std::pair<char32_t, std::int8_t> kKanjiFrequency[] = {
#include "repair/kanji_frequency.inc"
};

// Weights of the classes, in tenths; ideographs seen in the frequency table weigh by it.
constexpr std::array<int, static_cast<int>(CharClass::kCount)> kWeights = {
    0,     // Ascii
    -100,  // AsciiControl
    30,    // Hiragana
    25,    // Katakana
    20,    // JapanesePunct
    12,    // Kanji1
    -10,   // Kanji2
    -30,   // KanjiOther
    10,    // FullwidthAlnum
    0,     // JisSymbol
    -20,   // JisLetter
    -20,   // HalfwidthKana
    -30,   // Latin
    -100,  // C1Control
    -100,  // PrivateUse
    -50,   // Other
};

// An ideograph of the frequency table weighs kWeightPerFrequency for each power of two it is
// seen, above a base by its class.
constexpr int kWeightPerFrequency = 2;
constexpr int kSeenKanji1 = 14;
constexpr int kSeenKanji2 = -4;
constexpr int kSeenKanjiOther = -10;

bool IsStrong(CharClass c) { return c >= CharClass::Hiragana && c <= CharClass::Kanji1; }

}  // namespace

CharClass ClassOf(char32_t cp) {
    if (cp < 0x10000) return GetClasses()[cp];
    if (cp >= 0x20000 && cp <= 0x3FFFF) return CharClass::KanjiOther;
    if (cp >= 0x1F000 && cp <= 0x1FAFF) return CharClass::JisSymbol;  // emoji
    return CharClass::Other;
}

int KanjiFrequency(char32_t cp) {
    static const std::unique_ptr<std::array<std::int8_t, kIdeographs>> table = [] {
        auto t = std::make_unique<std::array<std::int8_t, kIdeographs>>();
        t->fill(-1);
        for (const auto& [ideograph, k] : kKanjiFrequency) (*t)[ideograph - kFirstIdeograph] = k;
        return t;
    }();
    if (cp < kFirstIdeograph || cp >= kFirstIdeograph + kIdeographs) return -1;
    return (*table)[cp - kFirstIdeograph];
}

namespace {

constexpr char16_t kKanjiCompounds[] = {
#include "repair/kanji_compounds.inc"
};

// Each first kanji with the sorted kanji that follow it in a dictionary word.
struct Compound {
    char16_t first;
    std::uint16_t count;
    const char16_t* seconds;
};

const std::vector<Compound>& GetCompounds() {
    static const std::unique_ptr<std::vector<Compound>> compounds = [] {
        auto c = std::make_unique<std::vector<Compound>>();
        for (std::size_t i = 0; i < std::size(kKanjiCompounds); i += 2 + kKanjiCompounds[i + 1]) {
            c->push_back({kKanjiCompounds[i], kKanjiCompounds[i + 1], &kKanjiCompounds[i + 2]});
        }
        return c;
    }();
    return *compounds;
}

}  // namespace

bool KnownCompound(char32_t first, char32_t second) {
    const std::vector<Compound>& compounds = GetCompounds();
    const auto it = std::lower_bound(compounds.begin(), compounds.end(), first,
                                     [](const Compound& c, char32_t cp) { return c.first < cp; });
    return it != compounds.end() && it->first == first &&
           std::binary_search(it->seconds, it->seconds + it->count, second);
}

namespace {

constexpr std::uint32_t kKatakanaWords[] = {
#include "repair/katakana_words.inc"
};

// Words written together in one run, the shortest of them (two kana join into words too
// easily), and the longest run tried as such.
constexpr int kWordsInRun = 3;
constexpr std::size_t kShortestJoined = 3;
constexpr std::size_t kLongestRun = 48;

// FNV-1a over the offsets of the half-width katakana from U+FF60, as the table is written.
constexpr std::uint32_t kHashStart = 0x811C9DC5;
std::uint32_t HashStep(std::uint32_t h, char32_t halfwidth) {
    return (h ^ (halfwidth - 0xFF60)) * 0x01000193;
}

bool KnownHash(std::uint32_t h) {
    return std::binary_search(std::begin(kKatakanaWords), std::end(kKatakanaWords), h);
}

// Whether the run is a word or at most kWordsInRun of them written together.
bool RunOfWords(std::u32string_view run) {
    if (KnownKatakanaWord(run)) return true;
    const std::size_t n = run.size();
    if (n > kLongestRun) return false;
    // fewest[i]: the fewest words that write the first i characters.
    std::array<int, kLongestRun + 1> fewest;
    fewest.fill(kWordsInRun + 1);
    fewest[0] = 0;
    for (std::size_t start = 0; start < n; ++start) {
        if (fewest[start] >= kWordsInRun) continue;
        std::uint32_t h = kHashStart;
        for (std::size_t end = start; end < n; ++end) {
            h = HashStep(h, run[end]);
            if (end + 1 - start >= kShortestJoined && KnownHash(h)) {
                fewest[end + 1] = std::min(fewest[end + 1], fewest[start] + 1);
            }
        }
    }
    return fewest[n] <= kWordsInRun;
}

}  // namespace

bool IsHalfwidthKana(char32_t cp) { return cp >= 0xFF66 && cp <= 0xFF9F; }

bool KnownKatakanaWord(std::u32string_view halfwidth) {
    std::uint32_t h = kHashStart;
    for (const char32_t cp : halfwidth) h = HashStep(h, cp);
    return KnownHash(h);
}

bool HalfwidthKatakanaInWords(std::string_view utf8) {
    // The runs with whether each is a word, and whether a lone "･" follows it.
    struct Run {
        bool word;
        std::size_t length;
        bool dotAfter;
    };
    std::vector<Run> runs;
    std::u32string run;
    bool dotOnly = false;  // since the last run, a single "･" and nothing else
    for (std::size_t i = 0;;) {
        const bool more = i < utf8.size();
        const char32_t cp = more ? NextCodePoint(utf8, i) : 0;
        if (more && IsHalfwidthKana(cp)) {
            if (run.empty() && !runs.empty()) runs.back().dotAfter = dotOnly;
            run += cp;
            continue;
        }
        if (!run.empty()) {
            const bool word =
                run.find_first_not_of(U'\uFF70') == std::u32string::npos || RunOfWords(run);
            const bool letterAfterWord =
                run.size() == 1 && !runs.empty() && runs.back().word && runs.back().dotAfter;
            if (!word && !letterAfterWord) return false;
            runs.push_back({word, run.size(), false});
            run.clear();
            dotOnly = cp == U'\uFF65';
        } else {
            dotOnly = false;
        }
        if (!more) break;
    }
    // One kana between "･"s and words is a letter of a foreign name (ｺｰ･ｲ･ﾇｰﾙ).
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (runs[k].word) continue;
        const bool letter = runs[k].length == 1 && k > 0 && k + 1 < runs.size() &&
                            runs[k - 1].dotAfter && runs[k].dotAfter && runs[k - 1].word &&
                            runs[k + 1].word;
        if (!letter) return false;
    }
    return true;
}

int Weight(char32_t cp, CharClass c) {
    if (c < CharClass::Kanji1 || c > CharClass::KanjiOther)
        return kWeights[static_cast<std::size_t>(c)];
    const int k = KanjiFrequency(cp);
    if (k < 0) return kWeights[static_cast<std::size_t>(c)];
    const int common = kWeightPerFrequency * k;
    switch (c) {
        case CharClass::Kanji1:
            return kSeenKanji1 + common;
        case CharClass::Kanji2:
            return kSeenKanji2 + common;
        default:
            return kSeenKanjiOther + common;
    }
}

void Tally::CheckHalfwidth(char32_t cp) {
    const char32_t before = lastHalfwidth_;
    lastHalfwidth_ = cp;
    auto between = [](char32_t c, char32_t first, char32_t last) {
        return c >= first && c <= last;
    };
    bool ok = true;
    if (cp == 0xFF9E) {  // voiced sound mark
        ok = before == 0xFF73 || between(before, 0xFF76, 0xFF84) ||
             between(before, 0xFF8A, 0xFF8E) || before == 0xFF9C || before == 0xFF66;
    } else if (cp == 0xFF9F) {  // semi-voiced sound mark
        ok = between(before, 0xFF8A, 0xFF8E);
    } else if (cp == 0xFF70 || between(cp, 0xFF67, 0xFF6F) || cp == 0xFF9D) {
        // the long-vowel mark, the small kana and ﾝ end or lengthen a kana
        ok = between(before, 0xFF66, 0xFF9F);
    }
    if (!ok) halfwidthWellFormed_ = false;
}

void Tally::AddClass(CharClass c, bool touchesLetter, bool blank) {
    if (InRun(c)) {
        if (runLength_++ == 0) {
            runStrong_ = IsStrong(c);
            runGlued_ = touchesLetter;
            runAfterBlank_ = afterBlank_;
        }
        return;
    }
    if (runLength_ == 1 && runStrong_ && (runGlued_ || touchesLetter)) ++isolated_;
    if (runLength_ == 1 && runStrong_ && runAfterBlank_ && blank) ++alone_;
    runLength_ = 0;
}

void Tally::Merge(const Tally& next) {
    for (std::size_t c = 0; c < counts_.size(); ++c) counts_[c] += next.counts_[c];
    for (std::size_t k = 0; k < kanjiByFrequency_.size(); ++k) {
        kanjiByFrequency_[k] += next.kanjiByFrequency_[k];
    }
    score_ += next.score_;
    isolated_ += next.isolated_;
    alone_ += next.alone_;
    glued_ += next.glued_;
    doubledKanji_ += next.doubledKanji_;
    for (std::size_t k = 0; k < kanjiByFrequency_.size(); ++k) {
        loneByFrequency_[k] += next.loneByFrequency_[k];
        wordlessByFrequency_[k] += next.wordlessByFrequency_[k];
    }
    pairsInWords_ += next.pairsInWords_;
    loneKatakana_ += next.loneKatakana_;
    markedHalfwidth_ += next.markedHalfwidth_;
    halfwidthWellFormed_ = halfwidthWellFormed_ && next.halfwidthWellFormed_;
    pairs_ += next.pairs_;
    stepping_ += next.stepping_;
    westernSigns_ += next.westernSigns_;
    marks_ |= next.marks_;
    boxDrawing_ += next.boxDrawing_;
    for (std::size_t s = 0; s < drawing_.size(); ++s) drawing_[s] += next.drawing_[s];
}

int Tally::DrawingStyle(char32_t cp) {
    // The pieces a drawing of each style is made of: lines, corners, tees and crossings.
    constexpr char32_t kLight[] = {0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518,
                                   0x251C, 0x2524, 0x252C, 0x2534, 0x253C};
    constexpr char32_t kDouble[] = {0x2550, 0x2551, 0x2554, 0x2557, 0x255A, 0x255D,
                                    0x2560, 0x2563, 0x2566, 0x2569, 0x256C};
    if (cp < 0x2500 || cp > 0x25A0) return -1;
    if (std::find(std::begin(kLight), std::end(kLight), cp) != std::end(kLight)) return 0;
    if (std::find(std::begin(kDouble), std::end(kDouble), cp) != std::end(kDouble)) return 1;
    return cp >= 0x2580 ? 2 : -1;
}

void Tally::HalfwidthAsKatakana() {
    std::uint64_t& halfwidth = counts_[static_cast<int>(CharClass::HalfwidthKana)];
    score_ += static_cast<std::int64_t>(halfwidth) *
              (Weight(0, CharClass::Katakana) - Weight(0, CharClass::HalfwidthKana));
    counts_[static_cast<int>(CharClass::Katakana)] += halfwidth;
    markedHalfwidth_ += halfwidth;
    halfwidth = 0;
}

std::uint64_t Tally::Strong() const {
    return Count(CharClass::Hiragana) + Count(CharClass::Katakana) +
           Count(CharClass::JapanesePunct) + Count(CharClass::Kanji1);
}

std::uint64_t Tally::NonAscii() const {
    std::uint64_t n = 0;
    for (std::size_t c = 1; c < static_cast<std::size_t>(CharClass::kCount); ++c) n += counts_[c];
    return n;
}

namespace {

enum class Western { Ascii, WordLetter, Sign, Foreign };

Western WesternRole(char32_t cp) {
    if (cp < 0x80) return Western::Ascii;
    if ((cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7 && cp != 0x192)) {
        return Western::WordLetter;
    }
    switch (cp) {
        case 0xA0:
        case 0xA1:
        case 0xA2:
        case 0xA3:
        case 0xA5:
        case 0xA7:
        case 0xA9:
        case 0xAA:
        case 0xAB:
        case 0xAE:
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xB3:
        case 0xB5:
        case 0xB6:
        case 0xB7:
        case 0xB9:
        case 0xBA:
        case 0xBB:
        case 0xBC:
        case 0xBD:
        case 0xBE:
        case 0xBF:
        case 0xD7:
        case 0xF7:
        case 0x2013:
        case 0x2014:
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x2022:
        case 0x2026:
        case 0x2039:
        case 0x203A:
        case 0x20AC:
        case 0x2122:
            return Western::Sign;
        default:
            return Western::Foreign;
    }
}

}  // namespace

bool Tally::IsWesternSign(char32_t cp) { return WesternRole(cp) == Western::Sign; }

namespace {

bool IsLetter(char32_t cp, Western role) {
    return role == Western::WordLetter || (cp < 0x80 && ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z'));
}

// Letter case where it is plain: ASCII and the Latin-1 letters; 0 for anything else.
int CaseOf(char32_t cp) {
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return 1;
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF && cp != 0xF7)) return -1;
    return 0;
}

// A letter inside a word, or a sign with nothing but ASCII and letters beside it. Words
// change case only from a capital to small letters ("École", "ÉTÉ"): a small accented
// letter before a capital, or a capital one after a small letter, is bytes read apart.
bool Natural(char32_t prev, char32_t cur, char32_t next) {
    const Western pr = WesternRole(prev);
    const Western nr = WesternRole(next);
    const bool calmSides = pr != Western::Foreign && pr != Western::Sign &&
                           nr != Western::Foreign && nr != Western::Sign;
    switch (WesternRole(cur)) {
        case Western::WordLetter:
            if ((CaseOf(cur) < 0 && CaseOf(next) > 0) || (CaseOf(cur) > 0 && CaseOf(prev) < 0)) {
                return false;
            }
            return calmSides && (IsLetter(prev, pr) || IsLetter(next, nr));
        case Western::Sign:
            return calmSides;
        default:
            return false;
    }
}

}  // namespace

bool LooksWestern(std::string_view utf8) {
    // prev, cur and next slide over the text, with blanks beyond its ends.
    char32_t prev = U' ';
    char32_t cur = U' ';
    bool any = false;
    for (std::size_t i = 0;;) {
        const bool more = i < utf8.size();
        const char32_t next = more ? NextCodePoint(utf8, i) : U' ';
        if (cur >= 0x80) {
            if (!Natural(prev, cur, next)) return false;
            any = true;
        }
        prev = cur;
        cur = next;
        if (!more) return any;
    }
}

namespace {

// The rules of ClearlyJapanese, numbered as in plausibility.h. Weights and averages are in
// tenths; kanji frequencies are powers of two (KanjiFrequency).

// Rule 2: strong characters a reading needs, but for the cases where one will do.
constexpr std::uint64_t kLeastStrong = 2;
// Rule 4: a box drawing's reading may hold only kanji seen this often.
constexpr int kEverydayDrawn = 5;
// Rule 5: the average weight per character above ASCII, and its gain over the input's.
constexpr std::int64_t kLeastAverage = 15;
constexpr std::int64_t kLeastGain = 10;
// Rule 6: at most one strong character in this many stands alone touching a letter.
constexpr std::uint64_t kStrongPerIsolated = 2;
// Rule 9: kana and row-1 marks at the least, and at least one in this many strong characters.
constexpr std::uint64_t kLeastKana = 2;
constexpr std::uint64_t kStrongPerKana = 4;
// Rules 10 to 12: how often kanji are seen, at the least.
constexpr int kCommon = 3;
constexpr int kSeen = 0;
constexpr int kEverydayAlone = 5;
constexpr int kEverydayWordless = 6;

std::uint64_t Kana(const Tally& t) {
    return t.Count(CharClass::Hiragana) + t.Count(CharClass::Katakana);
}

// Rule 1.
bool NoControls(const Tally& candidate) {
    return candidate.Count(CharClass::AsciiControl) == 0 &&
           candidate.Count(CharClass::C1Control) == 0 &&
           candidate.Count(CharClass::PrivateUse) == 0;
}

// Rule 2: one common kanji among ASCII ("表1.2", " 行 ") from bytes read as a one-byte code
// page, when they were no Western signs or words.
bool LoneCommonKanji(const Tally& candidate, const Tally& input, bool western, Evidence evidence) {
    return evidence == Evidence::Bytes && candidate.Strong() == 1 && candidate.NonAscii() == 1 &&
           candidate.Count(CharClass::Kanji1) == 1 && candidate.Glued() == 0 && !western &&
           !input.AnyStep() && !input.AllWesternSigns();
}

// Rule 2: half-width katakana that make no words are bytes read apart even when they stand
// for a single character ("､ﾎ" is の, "ｵｶ" is 偽), and one such character among ASCII is how
// the EUC-JP of a particle or a label reads.
bool OneCharacterFromKatakana(const Tally& candidate, Evidence evidence) {
    return evidence == Evidence::Cp932Text && candidate.Strong() == 1 &&
           (candidate.Count(CharClass::Kanji1) == 1 || candidate.Count(CharClass::Hiragana) == 1);
}

// Rule 2.
bool EnoughJapanese(const Tally& candidate, const Tally& input, bool western, Evidence evidence) {
    const std::uint64_t strong = candidate.Strong();
    if (strong == 0) return false;
    return strong >= kLeastStrong || evidence == Evidence::Utf8 ||
           LoneCommonKanji(candidate, input, western, evidence) ||
           OneCharacterFromKatakana(candidate, evidence);
}

// Rule 3.
bool KanaOrKanji(const Tally& candidate) {
    return Kana(candidate) + candidate.Count(CharClass::Kanji1) != 0;
}

// Rule 4.
bool NoTableOrDrawing(const Tally& candidate, const Tally& input) {
    if (Kana(candidate) != 0) return true;
    if (input.InCodePointOrder()) return false;
    return !input.AllBoxDrawing() ||
           (!input.OneDrawingStyle() && candidate.KanjiRarerThan(kEverydayDrawn) == 0);
}

// Rule 5.
bool ScoresClearlyAbove(const Tally& candidate, const Tally& input) {
    const std::int64_t average =
        candidate.Score() / static_cast<std::int64_t>(candidate.NonAscii());
    const std::uint64_t inputN = input.NonAscii();
    const std::int64_t inputAverage =
        inputN == 0 ? 0 : input.Score() / static_cast<std::int64_t>(inputN);
    return average >= kLeastAverage && average >= inputAverage + kLeastGain;
}

// Rule 6.
bool InRuns(const Tally& candidate, Evidence evidence) {
    if (evidence == Evidence::Utf8 || evidence == Evidence::Cp932Text) return true;
    return candidate.Isolated() * kStrongPerIsolated <= candidate.Strong();
}

// Rule 7.
bool NotInWesternWords(const Tally& candidate, bool western, Evidence evidence) {
    if (!western) return true;
    return candidate.Glued() == 0 && (evidence != Evidence::Bytes || candidate.Alone() == 0);
}

// Rule 8.
bool NotOnlyMarkedKatakana(const Tally& candidate) { return !candidate.OnlyMarkedHalfwidthKana(); }

// Rule 9.
bool KanaEnough(const Tally& candidate) {
    const std::uint64_t kanaAndMarks =
        Kana(candidate) - candidate.LoneKatakana() + candidate.Count(CharClass::JapanesePunct);
    return kanaAndMarks >= kLeastKana && kanaAndMarks * kStrongPerKana >= candidate.Strong();
}

// Rule 10.
bool CommonKanjiOnly(const Tally& candidate) { return candidate.KanjiRarerThan(kCommon) == 0; }

// Rule 11.
bool KnownKanji(const Tally& candidate) {
    return candidate.Count(CharClass::JisLetter) == 0 && candidate.DoubledKanji() == 0 &&
           candidate.KanjiRarerThan(kSeen) == 0;
}

// Rule 12.
bool KanjiInWords(const Tally& candidate) {
    return candidate.LoneKanjiRarerThan(kEverydayAlone) == 0 &&
           candidate.WordlessKanjiRarerThan(kEverydayWordless) == 0;
}

// Rules 8 to 12, for a reading of text CP932 holds. Kanji alone from half-width katakana are
// as common as real ones only by chance, and katakana words typed on purpose give such kanji
// often enough: those are left as they are.
bool KatakanaReadAsKanji(const Tally& candidate, const Tally& input, Evidence evidence) {
    if (!NotOnlyMarkedKatakana(candidate)) return false;
    if (KanaEnough(candidate)) return true;
    if (evidence == Evidence::Cp932Words) return false;
    const bool onPurpose = input.HalfwidthWellFormed() && input.Count(CharClass::PrivateUse) == 0;
    if (!onPurpose) return CommonKanjiOnly(candidate);
    return KnownKanji(candidate) && KanjiInWords(candidate);
}

}  // namespace

bool ClearlyJapanese(const Tally& candidate, const Tally& input, bool western, Evidence evidence) {
    if (!NoControls(candidate) || !EnoughJapanese(candidate, input, western, evidence) ||
        !KanaOrKanji(candidate) || !NoTableOrDrawing(candidate, input) ||
        !ScoresClearlyAbove(candidate, input) || !InRuns(candidate, evidence) ||
        !NotInWesternWords(candidate, western, evidence)) {
        return false;
    }
    const bool cp932 = evidence == Evidence::Cp932Text || evidence == Evidence::Cp932Words;
    return !cp932 || KatakanaReadAsKanji(candidate, input, evidence);
}

}  // namespace mojikoro::repair
