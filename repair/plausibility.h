// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How Japanese a text looks: every character falls into one class, each class has a weight,
// and a text is judged by the tally of its classes.
//
// Japanese running text is mostly hiragana, katakana and the common (JIS X 0208 level-1)
// kanji, with the ideographic punctuation of row 1; ASCII is neutral. Bytes read through the
// wrong code page and then through the right one turn into characters no Japanese writer puts
// together: level-2 and non-JIS kanji in bulk, half-width katakana, Greek, Cyrillic and box
// drawing from rows 6 to 8, Latin-1 letters, C1 controls and private-use code points. The
// weights say so (Weight); kanji weigh more the more common they are (kanji_frequency.inc), so
// that of two readings the one in everyday kanji wins and a run of kanji that no one writes
// together does not pass for Japanese.
//
// A candidate repair is taken when it passes every rule below (ClearlyJapanese). Each rule is
// the predicate named, in plausibility.cpp, and its thresholds are the constants named there.
// "Strong" characters are kana, row-1 punctuation and level-1 kanji (Tally::Strong); kanji
// frequencies are powers of two, "seen 2^k times" (KanjiFrequency).
//
//  1. NoControls: no C0 or C1 control and no private-use code point.
//  2. EnoughJapanese: at least kLeastStrong strong characters. One will do where the bytes
//     were well-formed UTF-8; where it is one level-1 kanji, the only character above ASCII,
//     from bytes read as a one-byte code page (LoneCommonKanji: a kanji between blanks, digits or
//     signs, "表1.2", " と ", "(秒)", is how Japanese sits among ASCII), but not from Western text
//     (LooksWestern), not touching a letter, not from a repeated or stepping sign ("¿¿" gives
//     真) and not from Western signs alone ("©®" gives 県); and where it is one kanji or one
//     hiragana from half-width katakana that are no words (OneCharacterFromKatakana: "ｵｶ" is
//     偽, "､ﾎ" is の, the EUC-JP of a particle or a label).
//  3. KanaOrKanji: some kana or level-1 kanji; punctuation alone ("’" from "â€™") is none.
//  4. NoTableOrDrawing: bytes read apart give characters in no order and box drawing of
//     every style. An input whose signs and letters follow code-point order or repeat
//     ("±°²³", "ÀÁÂÃ", "½½½": Tally::InCodePointOrder) is a table; one of box drawing alone is
//     a drawing when it is all of one style ("╔═╗", "┌─┐", "░▒▓") or its reading holds a kanji
//     seen fewer than 2^kEverydayDrawn times. Only kana in the reading make such a text
//     mojibake.
//  5. ScoresClearlyAbove: the average weight per character above ASCII at least
//     kLeastAverage, and at least kLeastGain above the input's.
//  6. InRuns: Japanese comes in runs, not as single characters among Latin letters (an
//     apostrophe and an "s" make a kanji): at most one strong character in
//     kStrongPerIsolated stands alone touching an ASCII letter (Tally::Isolated). Not asked of
//     well-formed UTF-8 nor of half-width katakana that are no words.
//  7. NotInWesternWords: from Western text, no Japanese character touches an ASCII letter,
//     and, from bytes read as a one-byte code page, none stands alone between blanks
//     (Tally::Alone): a short word is a word ("în" is the CP437 of 系).
//     Western text is told from mojibake by its letters sitting inside words, in the case words
//     have ("École", "ÉTÉ", "été": LooksWestern); Shift_JIS katakana read as CP437 or CP850 are
//     accented letters too ("âpâXâÅü[âh"), but a small one before a capital ("âX") is bytes
//     read apart. The no-break space is a space.
//
// EUC-JP read as CP932 turns kanji into half-width katakana, which people also type on
// purpose, and a katakana word read back as EUC-JP gives kanji as common as real ones often
// enough ("ﾀｸｼｰ" gives 生式, "ｻﾒ" gives 子). The shape of the katakana cannot tell the two
// apart; their words can: katakana typed on purpose are katakana words
// (HalfwidthKatakanaInWords: every run a word of SKK's dictionary or EDICT,
// katakana_words.inc, or two or three of them written together). Where such words are joined
// by "･" (ｺｰ･ｲ･ﾇｰﾙ) no CP932 reading is tried (repair.cpp): there "･" is the middle dot of a
// phrase, not EUC-JP's katakana lead byte. A reading of text CP932 holds also passes:
//
//  8. NotOnlyMarkedKatakana: the kana are not all half-width katakana that the EUC-JP reading
//     weighed as katakana (Tally::HalfwidthAsKatakana). EUC-JP's half-width katakana read as
//     Shift_JIS are kanji of lead byte 0x8E (実, 手, 室, 車 ...), everyday ones: such a
//     reading turns clean kanji into katakana as often as it repairs anything.
//  9. KanaEnough, or else the kanji rules 10 to 12: at least kLeastKana kana and row-1 marks,
//     one strong character in kStrongPerKana at least; a katakana between kanji does not count
//     (it is the "･" of a katakana phrase read as EUC-JP's katakana lead byte). Where the
//     katakana are words, a reading with too few kana is refused.
// 10. CommonKanjiOnly: where the input's half-width katakana are not written as a person
//     writes them (Tally::HalfwidthWellFormed) or it holds private-use code points, every
//     kanji seen at least 2^kCommon times.
// 11. KnownKanji: else no Greek, Cyrillic or box drawing, no kanji written twice (Japanese
//     writes 々), and every kanji seen at least 2^kSeen times;
// 12. KanjiInWords: and each kanji makes a word of SKK's dictionary (kanji_compounds.inc)
//     with a neighbour, or has hiragana after it (弱い, 隠す), or is an everyday one: one alone
//     seen at least 2^kEverydayAlone times, one among other kanji 2^kEverydayWordless times
//     ("ﾅﾐﾍﾞ" gives 登抑, of two less common ones, no word).
//
// Of the candidates that pass, one is chosen (repair.cpp; this ranking never decides whether
// a text is taken): a reading back to well-formed UTF-8 wins over byte readings; else the
// higher score per character wins, kanji pairs that are dictionary words counting more
// (CP437 and CP850 differ only in ¢ and ¥, whose bytes give one kanji or another: 水平 or
// 水副). One Japanese character read from bytes is refused where the text also reads back as
// UTF-8 ("Ã©" is é, "ã®" is の with a byte dropped).

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace mojikoro::repair {

enum class CharClass : std::uint8_t {
    Ascii,         // neutral: survives every chain unchanged
    AsciiControl,  // C0 controls other than tab, LF, CR
    Hiragana,
    Katakana,
    JapanesePunct,   // JIS X 0208 row 1: 、。「」ー・ and the like
    Kanji1,          // JIS X 0208 level 1 (rows 16 to 47)
    Kanji2,          // JIS X 0208 level 2 (rows 48 to 84)
    KanjiOther,      // CJK ideographs outside JIS X 0208
    FullwidthAlnum,  // row 3
    JisSymbol,       // row 2, the NEC row 13 (①, ㈱, Ⅱ) and other symbols Japanese text uses
    JisLetter,       // rows 6 to 8: Greek, Cyrillic, box drawing
    HalfwidthKana,
    Latin,  // Latin-1 and Latin Extended letters and signs
    C1Control,
    PrivateUse,
    Other,
    kCount
};

CharClass ClassOf(char32_t cp);
// Per-character weight, in tenths: the class's, and for an ideograph also how common it is
// in Japanese text (kanji_frequency.inc).
int Weight(char32_t cp, CharClass c);
// How often the ideograph occurs in Japanese text, as a power of two; -1 when unseen.
int KanjiFrequency(char32_t cp);
// Whether the two ideographs stand side by side in words of a Japanese dictionary
// (kanji_compounds.inc).
bool KnownCompound(char32_t first, char32_t second);
// Whether cp is a half-width katakana or sound mark (not the half-width punctuation).
bool IsHalfwidthKana(char32_t cp);
// Whether the half-width katakana are a katakana word of a Japanese dictionary (SKK's and
// EDICT's, katakana_words.inc).
bool KnownKatakanaWord(std::u32string_view halfwidth);
// Whether every run of half-width katakana in the text (cut at anything else: "･", "､",
// spaces, ASCII; runs of "ｰ" alone aside) is a katakana word or two or three of them
// written together, as katakana typed on purpose are. One kana between "･"s with words on
// both sides is a letter of a name spelled out (ｺｰ･ｲ･ﾇｰﾙ).
bool HalfwidthKatakanaInWords(std::string_view utf8);

// The classes of a text, counted as it is read.
class Tally final {
  public:
    void Add(char32_t cp) {
        const CharClass c = ClassOf(cp);
        const bool glued = afterLetter_ && InRun(c);
        glued_ += glued;
        afterLetter_ = false;
        const bool blank = IsBlank(cp);
        ++counts_[static_cast<std::size_t>(c)];
        score_ += Weight(cp, c);
        CheckHalfwidth(c == CharClass::HalfwidthKana ? cp : 0);
        NoteOrder(cp);
        const bool kanji = c >= CharClass::Kanji1 && c <= CharClass::KanjiOther;
        NoteKatakana(c == CharClass::Katakana ? cp : 0);
        if (kanji) {
            ++kanjiByFrequency_[FrequencySlot(cp)];
            AddKanjiToRun(cp);
        } else {
            EndKanjiRun(c == CharClass::Hiragana);
        }
        AddClass(c, glued, blank);
        afterBlank_ = blank;
    }
    // What only the text a repair starts from is asked about (AllWesternSigns and the
    // replacement marks), noted for each of its characters above ASCII besides Add.
    void NoteInput(char32_t cp) {
        if (cp <= kLastWesternSign) westernSigns_ += IsWesternSign(cp);
        marks_ |= static_cast<std::uint8_t>((cp == U'\uFFFD') | (cp == U'・') << 1);
    }
    void AddAscii(std::string_view run) {
        counts_[0] += run.size();
        CheckHalfwidth(0);
        EndKanjiRun();
        NoteKatakana(0);
        const bool glued = runLength_ != 0 && IsAsciiLetter(run.front());
        glued_ += glued;
        AddClass(CharClass::Ascii, glued, IsBlank(static_cast<unsigned char>(run.front())));
        afterLetter_ = IsAsciiLetter(run.back());
        afterBlank_ = IsBlank(static_cast<unsigned char>(run.back()));
    }
    // Ends the text: a run of one Japanese character at the end is closed.
    void Finish() {
        EndKanjiRun();
        NoteKatakana(0);
        AddClass(CharClass::Ascii, false, true);
    }
    // Adds the tally of the text that follows, read on its own.
    void Merge(const Tally& next);
    // Weighs the half-width katakana as katakana: EUC-JP marks each one with a byte of its
    // own (0x8E), so there they are written on purpose, not bytes read apart.
    void HalfwidthAsKatakana();
    // Whether the only kana are half-width katakana that HalfwidthAsKatakana weighed as
    // katakana.
    bool OnlyMarkedHalfwidthKana() const {
        return markedHalfwidth_ != 0 &&
               markedHalfwidth_ == Count(CharClass::Hiragana) + Count(CharClass::Katakana);
    }

    std::uint64_t Count(CharClass c) const { return counts_[static_cast<std::size_t>(c)]; }
    // Kana, row-1 punctuation and level-1 kanji.
    std::uint64_t Strong() const;
    std::uint64_t NonAscii() const;
    // Weighted sum over the characters that are not ASCII, in tenths.
    std::int64_t Score() const { return score_; }
    // Kanji seen fewer than 2^k times in the frequency table's texts.
    std::uint64_t KanjiRarerThan(int k) const { return Rarer(kanjiByFrequency_, k); }
    // Strong characters that stand alone between characters that are not Japanese, touching
    // an ASCII letter: what an accented letter inside a Western word reads as. One between
    // blanks, digits or signs ("表1", " と ", "(秒)") is how Japanese sits among ASCII.
    std::uint64_t Isolated() const { return isolated_; }
    // Strong characters that stand alone between blanks (or the ends of the text), a word of
    // their own: what a short Western word ("în") reads as.
    std::uint64_t Alone() const { return alone_; }
    // Places where an ASCII letter touches a Japanese character.
    std::uint64_t Glued() const { return glued_; }
    // Kanji that repeat the one before: no word (Japanese writes 々).
    std::uint64_t DoubledKanji() const { return doubledKanji_; }
    // Kanji that make no dictionary word with a neighbour, seen fewer than 2^k times: a kanji
    // alone, and a kanji among others.
    std::uint64_t LoneKanjiRarerThan(int k) const { return Rarer(loneByFrequency_, k); }
    std::uint64_t WordlessKanjiRarerThan(int k) const { return Rarer(wordlessByFrequency_, k); }
    // Kanji pairs that are dictionary words: "水平" is one, "水副" is not.
    std::uint64_t KanjiPairsInWords() const { return pairsInWords_; }
    // Katakana that stand alone, with no kana on either side: katakana words are longer
    // (ヶ and ヵ, as in 3ヶ月, stand alone on purpose and are not counted).
    std::uint64_t LoneKatakana() const { return loneKatakana_; }
    // Whether the text's half-width katakana are written as a person writes them: sound
    // marks after the kana that take them, the long-vowel mark and the small kana after a
    // kana.
    bool HalfwidthWellFormed() const { return halfwidthWellFormed_; }
    // Whether the characters above ASCII mostly repeat the one before or follow it in
    // code-point order, as in a table of signs.
    bool InCodePointOrder() const {
        return pairs_ >= kTableLeastPairs && stepping_ * kTablePairs >= pairs_ * kTableSteps;
    }
    // Whether any character above ASCII repeats the one before or follows it so ("¿¿").
    bool AnyStep() const { return stepping_ != 0; }
    // Whether the text holds U+FFFD, and "・": what decoders write for bytes they lost.
    bool HasReplacementCharacter() const { return (marks_ & 1) != 0; }
    bool HasMiddleDot() const { return (marks_ & 2) != 0; }
    // Whether every character above ASCII is a sign Western text uses ("©®", "“–").
    bool AllWesternSigns() const { return westernSigns_ == NonAscii(); }
    // Whether the characters above ASCII are all box drawing; and all of one style.
    bool AllBoxDrawing() const { return boxDrawing_ != 0 && boxDrawing_ == NonAscii(); }
    bool OneDrawingStyle() const {
        return std::find(drawing_.begin(), drawing_.end(), NonAscii()) != drawing_.end();
    }

    // Kana, punctuation, kanji and full-width letters: what Japanese runs are made of.
    static bool InRun(CharClass c) {
        return c >= CharClass::Hiragana && c <= CharClass::FullwidthAlnum;
    }

  private:
    // Kanji counted by KanjiFrequency: [k + 1]; [0]: unseen.
    using ByFrequency = std::array<std::uint64_t, 17>;

    // A table of signs: at least kTableLeastPairs pairs, kTableSteps in kTablePairs of them
    // repeating or stepping.
    static constexpr std::uint64_t kTableLeastPairs = 2;
    static constexpr std::uint64_t kTableSteps = 3;
    static constexpr std::uint64_t kTablePairs = 4;

    // Counts the characters above ASCII that repeat the one before or step up from it by a
    // few code points, and the box drawing. C1 controls stand in no table of signs.
    void NoteOrder(char32_t cp) {
        constexpr char32_t kStep = 3;
        if (cp >= 0x80 && cp <= 0x9F) {
            before_ = 0;
            return;
        }
        if (before_ != 0) {
            ++pairs_;
            if (cp >= before_ && cp - before_ <= kStep) ++stepping_;
        }
        before_ = cp;
        if (cp >= 0x2500 && cp <= 0x25A0) ++boxDrawing_;
        if (const int style = DrawingStyle(cp); style >= 0)
            ++drawing_[static_cast<std::size_t>(style)];
    }
    // 0: light lines, 1: double lines, 2: shades and blocks; -1: none of them.
    static int DrawingStyle(char32_t cp);
    // Quotation marks, dashes and the signs of Latin-1 (LooksWestern's signs): none above ™.
    static constexpr char32_t kLastWesternSign = 0x2122;
    static bool IsWesternSign(char32_t cp);
    static bool IsAsciiLetter(char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }
    // Space, tab, line ends and the no-break space.
    static bool IsBlank(char32_t cp) {
        return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0xA0;
    }
    // touchesLetter: c is Japanese after an ASCII letter, or an ASCII letter after Japanese;
    // blank: c is a blank (or the end of the text).
    void AddClass(CharClass c, bool touchesLetter, bool blank);
    void CheckHalfwidth(char32_t cp);
    void AddKanjiToRun(char32_t cp) {
        bool inWord = false;
        if (kanjiBefore_ != 0) {
            if (kanjiBefore_ == cp) ++doubledKanji_;
            inWord = KnownCompound(kanjiBefore_, cp);
            pairsInWords_ += inWord;
            if (!inWord && !beforeInWord_) NoteWordless(kanjiBefore_, wordlessByFrequency_);
        }
        kanjiBefore_ = cp;
        beforeInWord_ = inWord;
        ++kanjiRun_;
    }
    static void NoteWordless(char32_t cp, ByFrequency& counts) { ++counts[FrequencySlot(cp)]; }
    // A kanji's place in a ByFrequency.
    static std::size_t FrequencySlot(char32_t cp) {
        const int slot = KanjiFrequency(cp) + 1;
        return static_cast<std::size_t>(slot);
    }
    static std::uint64_t Rarer(const ByFrequency& counts, int k) {
        std::uint64_t n = 0;
        for (int i = 0; i <= k; ++i) n += counts[static_cast<std::size_t>(i)];
        return n;
    }
    void NoteKatakana(char32_t cp) {
        if (cp == 0 && katakanaRun_ == 1 && lastKatakana_ != U'ヶ' && lastKatakana_ != U'ヵ')
            ++loneKatakana_;
        katakanaRun_ = cp == 0 ? 0 : katakanaRun_ + 1;
        lastKatakana_ = cp;
    }
    // okurigana: hiragana follow, which end a word written in kanji (弱い, 隠す).
    void EndKanjiRun(bool okurigana = false) {
        if (kanjiRun_ != 0 && !beforeInWord_ && !okurigana) {
            NoteWordless(kanjiBefore_, kanjiRun_ == 1 ? loneByFrequency_ : wordlessByFrequency_);
        }
        kanjiBefore_ = 0;
        beforeInWord_ = false;
        kanjiRun_ = 0;
    }

    std::array<std::uint64_t, static_cast<int>(CharClass::kCount)> counts_{};
    std::int64_t score_ = 0;
    ByFrequency kanjiByFrequency_{};
    std::uint64_t isolated_ = 0;
    std::uint64_t alone_ = 0;
    std::uint64_t glued_ = 0;
    bool afterLetter_ = false;
    bool afterBlank_ = true;     // the start of the text counts as a blank
    char32_t kanjiBefore_ = 0;   // the character before, when a kanji
    bool beforeInWord_ = false;  // whether it makes a word with the one before it
    int kanjiRun_ = 0;
    std::uint64_t doubledKanji_ = 0;
    ByFrequency loneByFrequency_{};
    ByFrequency wordlessByFrequency_{};
    std::uint64_t pairsInWords_ = 0;
    int katakanaRun_ = 0;
    char32_t lastKatakana_ = 0;
    std::uint64_t loneKatakana_ = 0;
    std::uint64_t markedHalfwidth_ = 0;
    char32_t lastHalfwidth_ = 0;  // the character before, when half-width katakana
    bool halfwidthWellFormed_ = true;
    char32_t before_ = 0;  // the character above ASCII before
    std::uint64_t pairs_ = 0;
    std::uint64_t stepping_ = 0;
    std::uint64_t westernSigns_ = 0;
    std::uint8_t marks_ = 0;        // 1: U+FFFD seen, 2: "・" seen
    std::uint64_t boxDrawing_ = 0;  // U+2500 to U+25A0: lines, blocks and shades
    std::array<std::uint64_t, 3> drawing_{};
    int runLength_ = 0;  // Japanese characters just read
    bool runStrong_ = false;
    bool runGlued_ = false;       // the run began after an ASCII letter
    bool runAfterBlank_ = false;  // the run began after a blank
};

// Whether the text reads as ordinary Western text: every character that is not ASCII is a
// letter inside a word, or a quotation mark, dash or sign standing among ASCII characters,
// as French, German or English writing has them. Mojibake puts signs next to each other and
// letters next to signs.
bool LooksWestern(std::string_view utf8);

// What backs a candidate besides its characters.
enum class Evidence {
    Bytes,       // the bytes decoded strictly
    Utf8,        // they were well-formed UTF-8 with characters above ASCII, which Western
                 // text read as bytes almost never is
    Cp932Text,   // the input was text CP932 holds, half-width katakana included: ask more
    Cp932Words,  // and its half-width katakana are all katakana words: typed on purpose
};

// Whether a candidate with the tally candidate is clearly Japanese and clearly better than
// the input it would replace.
// western: the input LooksWestern.
bool ClearlyJapanese(const Tally& candidate, const Tally& input, bool western, Evidence evidence);

}  // namespace mojikoro::repair
