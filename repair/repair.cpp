// SPDX-License-Identifier: GPL-3.0-or-later
#include "repair/repair.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "encoding/parallel.h"
#include "encoding/utf8.h"

namespace mojikoro::repair {

using encoding::NextCodePoint;

namespace {

struct Candidate {
    Repaired repaired;
    std::int64_t score = 0;
    std::int64_t characters = 0;  // not ASCII
    bool utf8 = false;            // read back as well-formed UTF-8
};

bool HasHighByte(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// Whether the text shows C1 controls where Windows-1252 has characters of its own: then it
// was read as ISO-8859-1.
bool ShowsLatin1(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[i]) != 0xC2) continue;
        const auto b = static_cast<unsigned char>(utf8[i + 1]);
        if (b >= 0x80 && b <= 0x9F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 &&
            b != 0x9D) {
            return true;
        }
    }
    return false;
}

// Clean Japanese written in half-width katakana reads as EUC-JP kanji: ask more of an EUC-JP
// repair that starts from text CP932 can hold, and take none where its katakana are words.
// Well-formed UTF-8 read back is no such chance, whatever code page showed its bytes.
Evidence EvidenceOf(const Chain& chain, bool katakanaWords) {
    if (chain.lost != 0 || chain.writer == Writer::Utf8) return Evidence::Utf8;
    if (chain.reader == Reader::Cp932)
        return katakanaWords ? Evidence::Cp932Words : Evidence::Cp932Text;
    return Evidence::Bytes;
}

// Whether a "･" stands between two half-width katakana.
bool DotBetweenHalfwidth(std::string_view utf8) {
    char32_t twoBack = 0;
    char32_t last = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (IsHalfwidthKana(cp) && last == U'\uFF65' && IsHalfwidthKana(twoBack)) return true;
        twoBack = last;
        last = cp;
    }
    return false;
}

// Undoes a known chain on a text: false when the text does not read back through it.
bool Undo(std::string_view text, const Chain& chain, std::string& out, Tally& tally) {
    if (chain.lost != 0) return UndoLostUtf8(text, chain.lost, out, tally);
    std::string bytes;
    std::vector<Alternative> alternatives;
    if (!Unread(text, chain.reader, bytes,
                chain.reader == Reader::Cp932 ? &alternatives : nullptr)) {
        return false;
    }
    if (chain.dropped) return DecodeUtf8Filling(bytes, out, tally);
    if (!chain.twice) return Decode(bytes, chain.writer, out, tally, alternatives);
    std::string once;
    Tally first;
    return Decode(bytes, Writer::Utf8, once, first) &&
           Unread(once, Reader::Windows1252, bytes, nullptr) &&
           Decode(bytes, Writer::Utf8, out, tally);
}

// Where a text may be cut near size without cutting a character of any chain: after a line
// end (the whole text when there is none before size).
std::size_t CutAfterLine(std::string_view text, std::size_t size) {
    if (text.size() <= size) return text.size();
    const std::size_t lf = text.rfind('\n', size - 1);
    if (lf != std::string_view::npos) return lf + 1;
    const std::size_t after = text.find('\n', size);
    return after == std::string_view::npos ? text.size() : after + 1;
}

class Search final {
  public:
    explicit Search(std::string_view text) : text_(text), western_(LooksWestern(text)) {
        CountText(text, inputTally_);
        katakanaWords_ =
            inputTally_.Count(CharClass::HalfwidthKana) != 0 && HalfwidthKatakanaInWords(text);
    }

    // Every chain, in order of preference.
    void TryAll() {
        for (const Reader reader : {Reader::Windows1252, Reader::Cp437, Reader::Cp850}) {
            Try(reader, {Writer::Utf8, Writer::Cp932, Writer::EucJp});
        }
        // Katakana words joined by "･" (ｺｰ･ｲ･ﾇｰﾙ) are a phrase typed on purpose: there the
        // "･" is the middle dot, not the lead byte of an EUC-JP katakana read as Shift_JIS.
        if (!katakanaWords_ || !DotBetweenHalfwidth(text_)) {
            Try(Reader::Cp932, {Writer::EucJp, Writer::Utf8});
        }
        if (inputTally_.HasReplacementCharacter()) TryLost(U'\uFFFD');
        if (inputTally_.HasMiddleDot()) TryLost(U'・');
    }
    // UTF-8 read as CP932 by a decoder that wrote lost for each byte it could not decode.
    void TryLost(char32_t lost) {
        std::string out;
        Tally tally;
        if (UndoLostUtf8(text_, lost, out, tally) &&
            ClearlyJapanese(tally, inputTally_, western_, Evidence::Utf8)) {
            Offer(std::move(out),
                  Chain{.writer = Writer::Utf8, .reader = Reader::Cp932, .lost = lost}, tally);
        }
    }
    // Reads the text's bytes back through reader and tries each writer on them.
    void Try(Reader reader, std::initializer_list<Writer> writers) {
        std::vector<Alternative> alternatives;
        if (!Unread(text_, reader, bytes_, reader == Reader::Cp932 ? &alternatives : nullptr))
            return;
        const bool latin1 = reader == Reader::Windows1252 && ShowsLatin1(text_);
        for (const Writer writer : writers) {
            // A "・" read back as CP932's 0x81 0x45 puts an "E" into the UTF-8 where Windows
            // lost a byte as often as it stands for one: TryLost weighs both.
            if (reader == Reader::Cp932 && writer == Writer::Utf8 && inputTally_.HasMiddleDot()) {
                continue;
            }
            Chain chain{writer, reader, latin1};
            std::string out;
            Tally tally;
            if (!Decode(bytes_, writer, out, tally, alternatives)) {
                // Windows-1252 decoders that drop its undefined bytes lose UTF-8 continuation
                // bytes; where the loss is determined, the filled text is judged as bytes.
                if (writer != Writer::Utf8 || reader != Reader::Windows1252) continue;
                out.clear();
                Tally filled;
                if (DecodeUtf8Filling(bytes_, out, filled)) {
                    readsAsUtf8_ = readsAsUtf8_ || Lonely(filled);
                    if (ClearlyJapanese(filled, inputTally_, western_, Evidence::Bytes)) {
                        chain.dropped = true;
                        Offer(std::move(out), chain, filled);
                    }
                }
                continue;
            }
            readsAsUtf8_ = readsAsUtf8_ || (writer == Writer::Utf8 && reader != Reader::Cp932 &&
                                            tally.NonAscii() != 0);
            if (ClearlyJapanese(tally, inputTally_, western_, EvidenceOf(chain, katakanaWords_)) &&
                !OnlyStrayHalfwidth(out, tally)) {
                Offer(std::move(out), chain, tally);
            } else if (writer == Writer::Utf8 && reader == Reader::Windows1252) {
                TryTwice(out, chain);
            }
        }
    }

    std::optional<Repaired> Best() && {
        if (!best_ ||
            (readsAsUtf8_ && best_->characters == 1 && !best_->utf8 &&
             !best_->repaired.chain.dropped && best_->repaired.chain.reader != Reader::Cp932))
            return std::nullopt;
        return std::move(best_->repaired);
    }
    const Tally& InputTally() const { return inputTally_; }
    bool Western() const { return western_; }
    bool KatakanaWords() const { return katakanaWords_; }

  private:
    // The first reading gave UTF-8 that is itself UTF-8 read as Windows-1252.
    void TryTwice(std::string_view once, Chain chain) {
        std::string bytes;
        if (!HasHighByte(once) || !Unread(once, Reader::Windows1252, bytes, nullptr)) return;
        std::string out;
        Tally tally;
        if (!Decode(bytes, Writer::Utf8, out, tally) ||
            !ClearlyJapanese(tally, inputTally_, western_, Evidence::Utf8)) {
            return;
        }
        chain.twice = true;
        chain.latin1 = chain.latin1 || ShowsLatin1(once);
        Offer(std::move(out), chain, tally);
    }

    static bool Lonely(const Tally& tally) { return tally.NonAscii() == 1 && tally.Strong() == 1; }

    // An EUC-JP reading whose only kana are half-width katakana that make no word ("Ä¢Ä¬"
    // through CP850 gives ｽｪ): such katakana are what bytes read apart look like, and the
    // next repair would read them as Shift_JIS again (ｽｪ is 終).
    static bool OnlyStrayHalfwidth(std::string_view out, const Tally& tally) {
        return tally.OnlyMarkedHalfwidthKana() && !HalfwidthKatakanaInWords(out);
    }

    void Offer(std::string out, const Chain& chain, const Tally& tally) {
        // Two readings that are both Japanese (CP437 and CP850 differ only in ¢ and ¥, so
        // their kanji differ in one character) are told apart by the kanji that form
        // words; ranking only, so no text is taken for it.
        constexpr std::int64_t kKnownPair = 20;
        const auto characters = static_cast<std::int64_t>(tally.NonAscii());
        const std::int64_t score =
            tally.Score() + kKnownPair * static_cast<std::int64_t>(tally.KanjiPairsInWords());
        // Well-formed UTF-8 above ASCII is hardly ever bytes of another kind by chance: such a
        // reading wins over the others. Else the higher score per character wins; on a tie
        // the earlier chain.
        const bool utf8 = chain.writer == Writer::Utf8 && !chain.dropped;
        if (best_ && (best_->utf8 != utf8 ? best_->utf8
                                          : best_->score * characters >= score * best_->characters))
            return;
        best_ = Candidate{{std::move(out), chain}, score, characters, utf8};
    }

    std::string_view text_;
    bool western_;
    bool katakanaWords_;
    Tally inputTally_;
    std::string bytes_;
    std::optional<Candidate> best_;
    // The text reads back through a one-byte code page as UTF-8 ("Ã©" is é), or as one
    // Japanese character where a byte was dropped ("ã®" is の): then one Japanese character
    // read from its bytes through another such code page is a guess.
    bool readsAsUtf8_ = false;
};

const char* WriterName(Writer w, NameStyle style) {
    switch (w) {
        case Writer::Utf8:
            return "UTF-8";
        case Writer::Cp932:
            return style == NameStyle::Caption ? "Shift-JIS" : "Shift_JIS";
        case Writer::EucJp:
            return "EUC-JP";
    }
    return "";
}

// A long text: the chain is chosen on its first lines, then it must undo the whole text,
// which is done a megabyte at a time on several threads, and the whole result must
// still be clearly Japanese. The parts are kept apart: only then is it known whether any of
// them is written.
std::optional<RepairedParts> RepairLong(std::string_view text, const PartRead& done) {
    constexpr std::size_t kSample = 64 << 10;
    constexpr std::size_t kPart = 1 << 20;
    const std::string_view sample = text.substr(0, CutAfterLine(text, kSample));
    Search search(sample);
    search.TryAll();
    const Tally sampleTally = search.InputTally();
    const bool western = search.Western();
    const bool katakanaWords = search.KatakanaWords();
    const std::optional<Repaired> chosen = std::move(search).Best();
    if (!chosen) return std::nullopt;

    // Part k runs from the line end at or after k parts' length to the next such line end
    // (empty within a line longer than a part). Each thread finds its own ends: cutting the
    // whole text first would read a page at every cut, and a file read in large pages would
    // then be in memory whole before any part is undone.
    const std::size_t count = (text.size() + kPart - 1) / kPart;
    const auto cut = [text](std::size_t k) {
        if (k == 0) return std::size_t{0};
        const std::size_t lf = text.find('\n', k * kPart - 1);
        return lf == std::string_view::npos ? text.size() : lf + 1;
    };
    // What a thread writes as it undoes a part, a cache line pair (the adjacent-line
    // prefetch moves lines in pairs) apart from its neighbours'.
    struct alignas(128) Undone {
        std::string out;
        Tally tally;
        bool read = true;
    };
    std::vector<Undone> undone(count);
    const auto undoPart = [&](std::size_t k) {
        const std::size_t begin = cut(k);
        const std::size_t end = cut(k + 1);
        if (begin == end) return;
        const std::string_view part = text.substr(begin, end - begin);
        // Room for what the chains give, seldom more than the part, from the start: a string
        // grown in steps leaves its smaller copies as holes in the heap beside the parts that
        // are kept. What a chain that shrinks the text left unused is given back (a copy of
        // the part's result, small beside undoing it).
        Undone& u = undone[k];
        u.out.reserve(part.size());
        u.read = Undo(part, chosen->chain, u.out, u.tally);
        if (u.out.capacity() - u.out.size() > u.out.size() / 8) u.out.shrink_to_fit();
        if (done) done(begin, end);
    };
    encoding::ForEachOnCores(count, undoPart, {.threads = 4});

    Tally whole;
    for (const Undone& part : undone) {
        if (!part.read) return std::nullopt;
        whole.Merge(part.tally);
    }
    if (!ClearlyJapanese(whole, sampleTally, western, EvidenceOf(chosen->chain, katakanaWords))) {
        return std::nullopt;
    }
    RepairedParts repaired{{}, chosen->chain};
    repaired.parts.reserve(undone.size());
    for (Undone& part : undone) repaired.parts.push_back(std::move(part.out));
    return repaired;
}

}  // namespace

std::optional<RepairedParts> RepairMojibakeInParts(std::string_view text, const PartRead& done) {
    constexpr std::size_t kLong = 1 << 20;
    if (!HasHighByte(text)) return std::nullopt;
    if (text.size() > kLong) return RepairLong(text, done);
    if (!encoding::IsUtf8(text)) return std::nullopt;
    Search search(text);
    search.TryAll();
    std::optional<Repaired> best = std::move(search).Best();
    if (!best) return std::nullopt;
    RepairedParts repaired{{}, best->chain};
    repaired.parts.push_back(std::move(best->text));
    return repaired;
}

std::optional<Repaired> RepairMojibake(std::string_view text) {
    std::optional<RepairedParts> inParts = RepairMojibakeInParts(text);
    if (!inParts) return std::nullopt;
    Repaired repaired{{}, inParts->chain};
    if (inParts->parts.size() == 1) {
        repaired.text = std::move(inParts->parts.front());
        return repaired;
    }
    std::size_t size = 0;
    for (const std::string& part : inParts->parts) size += part.size();
    repaired.text.reserve(size);
    for (std::string& part : inParts->parts) {
        repaired.text += part;
        std::string().swap(part);
    }
    return repaired;
}

std::string ChainName(const Chain& chain, NameStyle style) {
    std::string name = WriterName(chain.writer, style);
    name += " read as ";
    switch (chain.reader) {
        case Reader::Windows1252:
            name += chain.latin1 ? "ISO-8859-1" : "Windows-1252";
            break;
        case Reader::Cp437:
            name += "CP437";
            break;
        case Reader::Cp850:
            name += "CP850";
            break;
        case Reader::Cp932:
            name += WriterName(Writer::Cp932, style);
            break;
    }
    if (chain.twice) name += " twice";
    if (chain.lost != 0) name += ", lost bytes restored";
    return name;
}

}  // namespace mojikoro::repair
