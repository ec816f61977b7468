// SPDX-License-Identifier: GPL-3.0-or-later
#include "repair/code_pages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "encoding/cp932.h"
#include "encoding/cp932_tables.h"
#include "encoding/utf8.h"
#include "repair/tables.h"

namespace mojikoro::repair {

using encoding::AppendUtf8;
using encoding::AsciiRun;
using encoding::kBadUtf8;
using encoding::NextCodePoint;
using encoding::ReadUtf8;

namespace {

namespace cp932 = encoding::cp932;
using encoding::kCarriedByteBase;
using encoding::kCarriedPairBase;

// The single-byte readers keep code points below this.
constexpr char32_t kSingleLimit = 0x2600;

struct Reverse {
    // Byte per code point for Windows1252, Cp437, Cp850; 0: none (ASCII is handled apart).
    std::array<std::array<std::uint8_t, kSingleLimit>, 3> single{};
    // CP932 code per BMP code point: a byte, or lead << 8 | trail; 0: none.
    std::vector<std::uint16_t> cp932 = std::vector<std::uint16_t>(0x10000, 0);
    // The pairs that decode to a character CP932 writes as another pair, by character.
    std::vector<std::pair<char16_t, std::uint16_t>> others;
    std::vector<bool> hasOthers = std::vector<bool>(0x10000, false);
};

std::unique_ptr<Reverse> BuildReverse() {
    auto r = std::make_unique<Reverse>();
    const char16_t* uppers[3] = {tables::kWindows1252Upper, tables::kCp437Upper,
                                 tables::kCp850Upper};
    for (std::size_t page = 0; page < 3; ++page) {
        for (std::size_t b = 0x80; b <= 0xFF; ++b) {
            const char16_t cp = uppers[page][b - 0x80];
            if (cp != 0 && cp < kSingleLimit) r->single[page][cp] = static_cast<std::uint8_t>(b);
        }
    }
    // ISO-8859-1 shows 0x80..0x9F as the C1 controls of the same number.
    for (std::size_t b = 0x80; b <= 0x9F; ++b) r->single[0][b] = static_cast<std::uint8_t>(b);

    for (std::size_t b = 0x80; b <= 0xFF; ++b) {
        if (const char16_t cp = cp932::ByteCharacter(static_cast<std::uint8_t>(b)); cp != 0)
            r->cp932[cp] = static_cast<std::uint16_t>(b);
        r->cp932[kCarriedByteBase + b] = static_cast<std::uint16_t>(b);
    }
    // The bytes Microsoft's decoder (and Python's cp932) maps to code points of their own.
    r->cp932[0x80] = 0x80;
    r->cp932[0xF8F0] = 0xA0;
    for (char16_t b = 0xFD; b <= 0xFF; ++b) r->cp932[0xF8F1 + b - 0xFD] = b;
    // A pair CP932 writes keeps its character; the others, each its code point of the codec.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = cp932::kFirstTrail; trail < cp932::kFirstTrail + cp932::kTrails; ++trail) {
            const char16_t unit =
                cp932::PairUnit(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
            if (unit == 0) continue;
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            r->cp932[unit] = code;
            if (cp932::IsDoubled(unit)) {
                const char16_t cp = cp932::kDoubledUnits[unit - kCarriedPairBase];
                r->others.emplace_back(cp, code);
                r->hasOthers[cp] = true;
            }
        }
    }
    std::sort(r->others.begin(), r->others.end());
    return r;
}

const Reverse& GetReverse() {
    static const std::unique_ptr<Reverse> reverse = BuildReverse();
    return *reverse;
}

// One EUC-JP character at bytes[i]: its code point and length, or length 0.
char32_t EucAt(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    length = 0;
    if (b < 0x80) {
        length = 1;
        return b;
    }
    auto at = [&](std::size_t k) {
        return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
    };
    const int b1 = at(1);
    if (b1 < 0xA1 || b1 > 0xFE) return 0;
    char16_t cp = 0;
    if (b >= 0xA1 && b <= 0xFE) {
        cp = tables::kEucX0208[(b - 0xA1) * 94 + b1 - 0xA1];
        length = 2;
    } else if (b == 0x8E) {
        cp = tables::kEucKana[b1 - 0xA1];
        length = 2;
    } else if (b == 0x8F) {
        const int b2 = at(2);
        if (b2 < 0xA1 || b2 > 0xFE) return 0;
        cp = tables::kEucX0212[(b1 - 0xA1) * 94 + b2 - 0xA1];
        length = 3;
    }
    if (cp == 0) length = 0;
    return cp;
}

bool IsKanjiClass(CharClass c) { return c >= CharClass::Kanji1 && c <= CharClass::KanjiOther; }

// How Japanese the next few characters from i (read by at: EucAt or Utf8At) look after
// before (the character just read, 0 when there is none): their weights, and the kanji pairs
// that are words of the dictionary, which tell 履歴 from 絡解 where the kanji alone are as
// common; two kanji side by side that make no word count against, so that a common pair of
// kanji that means nothing does not win over a kanji and its kana (剥ぎ, not 爆成); far below
// zero when they are not characters.
template <typename At>
int WeightAt(std::string_view bytes, std::size_t i, char32_t before, At at) {
    constexpr int kKnownPair = 40;
    constexpr int kUnknownPair = -10;
    int weight = 0;
    bool beforeKanji = before != 0 && IsKanjiClass(ClassOf(before));
    for (int k = 0; k < 3 && i < bytes.size(); ++k) {
        std::size_t length = 0;
        const char32_t cp = at(bytes, i, length);
        if (length == 0) return weight - 1000;
        const CharClass c = ClassOf(cp);
        weight += Weight(cp, c);
        if (beforeKanji && IsKanjiClass(c))
            weight += KnownCompound(before, cp) ? kKnownPair : kUnknownPair;
        before = cp;
        beforeKanji = IsKanjiClass(c);
        i += length;
    }
    return weight;
}

// Walks bytes: ASCII runs are copied (when out is given) and counted as they are; every
// other character is read by readOne(i, length), which sets length 0 when the bytes there are
// no character.
template <typename ReadOne>
bool DecodeWith(std::string_view bytes, std::string* out, Tally& tally, ReadOne readOne) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t run = AsciiRun(bytes, i); run != 0) {
            if (out != nullptr) out->append(bytes.substr(i, run));
            tally.AddAscii(bytes.substr(i, run));
            i += run;
            continue;
        }
        std::size_t length = 0;
        const char32_t cp = readOne(i, length);
        if (length == 0) return false;
        if (out != nullptr) AppendUtf8(*out, cp);
        tally.Add(cp);
        i += length;
    }
    return true;
}

char32_t Utf8At(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    char32_t cp = kBadUtf8;
    length = ReadUtf8(p + i, p + bytes.size(), cp);
    return cp;
}

// Decodes bytes with at (EucAt or Utf8At) where a CP932 pair could have been another pair
// that reads as the same character (a NEC row 13 symbol and its JIS X 0208 twin, an IBM
// kanji and its NEC-selected copy): whichever reads as more Japanese is kept. reach: how
// many bytes on from where a character starts a pair still changes it (2 in EUC-JP, 4 in
// UTF-8).
template <typename At>
bool DecodeChoosing(std::string_view in, std::string& out, Tally& tally,
                    const std::vector<Alternative>& alternatives, std::size_t reach, At at) {
    std::string chosen;  // the bytes with the alternatives taken, when there are any
    std::string_view bytes = in;
    if (!alternatives.empty()) {
        chosen.assign(in);
        bytes = chosen;
    }
    std::size_t next = 0;
    char32_t before = 0;  // the character that ends where this one starts, if any
    std::size_t beforeEnd = 0;
    return DecodeWith(bytes, &out, tally, [&](std::size_t i, std::size_t& length) {
        // A pair that could have been another one and that this character reaches into:
        // keep whichever reading of here and the next characters looks more Japanese.
        if (beforeEnd != i) before = 0;
        while (next < alternatives.size() && alternatives[next].offset + 1 < i) ++next;
        while (next < alternatives.size() && alternatives[next].offset < i + reach) {
            const Alternative& alt = alternatives[next++];
            const int kept = WeightAt(bytes, i, before, at);
            const char saved[2] = {chosen[alt.offset], chosen[alt.offset + 1]};
            chosen[alt.offset] = static_cast<char>(alt.other >> 8);
            chosen[alt.offset + 1] = static_cast<char>(alt.other & 0xFF);
            if (WeightAt(bytes, i, before, at) <= kept) {
                chosen[alt.offset] = saved[0];
                chosen[alt.offset + 1] = saved[1];
            }
        }
        const char32_t cp = at(bytes, i, length);
        before = cp;
        beforeEnd = i + length;
        return cp;
    });
}

char32_t Cp932At(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char32_t cp = cp932::ByteCharacter(static_cast<std::uint8_t>(b));
    length = 1;
    if (cp == 0 && i + 1 < bytes.size()) {
        cp = cp932::PairCharacter(b, static_cast<std::uint8_t>(bytes[i + 1]));
        length = 2;
    }
    if (cp == 0) length = 0;
    return cp;
}

// The code point of a lead byte and its continuation bytes, or kBadUtf8.
char32_t Utf8Of(const unsigned char* seq, std::size_t n) {
    char32_t cp = kBadUtf8;
    return ReadUtf8(seq, seq + n, cp) == n ? cp : kBadUtf8;
}

// Of the readings a filling of lost bytes can give, the one that is clearly the most
// Japanese: a kana against a kana (こ or コ), a kanji against a kanji, is no choice. By class
// alone: how common one kanji is against another decides nothing. Only a kana or a kanji of
// level 1 can be clearly the most Japanese: a mark that JIS holds (⌒) against a symbol it
// does not (⌘) says nothing of which the text had. A reading is a code point, with kRealDot
// added when it also keeps a "・" that was one (see UndoLostUtf8).
constexpr char32_t kRealDot = 0x200000;

class ClearChoice {
  public:
    void Offer(char32_t reading) {
        const CharClass c = ClassOf(reading & ~kRealDot);
        const int weight = Weight(0, c);
        if (best_ == kBadUtf8 || weight > bestWeight_) {
            if (best_ != kBadUtf8) secondWeight_ = bestWeight_;
            best_ = reading;
            bestWeight_ = weight;
            bestIsLetter_ =
                c == CharClass::Hiragana || c == CharClass::Katakana || c == CharClass::Kanji1;
        } else if (reading != best_) {
            secondWeight_ = std::max(secondWeight_, weight);
        }
    }
    // The reading, or kBadUtf8 when there is none or it is not clearly the best.
    char32_t Chosen() const {
        constexpr int kMargin = 10;
        if (best_ == kBadUtf8) return kBadUtf8;
        if (secondWeight_ == kNoSecond) return best_;
        return bestIsLetter_ && bestWeight_ - secondWeight_ >= kMargin ? best_ : kBadUtf8;
    }

  private:
    static constexpr int kNoSecond = -1000;
    char32_t best_ = kBadUtf8;
    int bestWeight_ = 0;
    bool bestIsLetter_ = false;
    int secondWeight_ = kNoSecond;
};

}  // namespace

bool DecodeUtf8Filling(std::string_view bytes, std::string& out, Tally& tally) {
    static constexpr unsigned char kDropped[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    const bool ok = DecodeWith(bytes, &out, tally, [bytes](std::size_t i, std::size_t& length) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t need = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
        std::size_t have = 0;
        while (have < need && i + 1 + have < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + 1 + have]) & 0xC0) == 0x80) {
            ++have;
        }
        length = 0;
        if (need == 0 || need - have > 2) return kBadUtf8;
        const std::size_t missing = need - have;
        if (missing == 0) return Utf8At(bytes, i, length);
        // Every placement of the missing bytes among the sequence's places, every value.
        ClearChoice choice;
        for (unsigned holes = 0; holes < (1u << need); ++holes) {
            if (static_cast<std::size_t>(std::popcount(holes)) != missing) continue;
            for (std::size_t f = 0; f < (missing == 1 ? 5u : 25u); ++f) {
                unsigned char seq[4] = {lead};
                std::size_t taken = 0;
                std::size_t filled = 0;
                for (std::size_t slot = 0; slot < need; ++slot) {
                    seq[1 + slot] = (holes >> slot & 1u) != 0
                                        ? kDropped[filled++ == 0 ? f % 5 : f / 5]
                                        : static_cast<unsigned char>(bytes[i + 1 + taken++]);
                }
                const char32_t cp = Utf8Of(seq, need + 1);
                if (cp != kBadUtf8) choice.Offer(cp);
            }
        }
        const char32_t best = choice.Chosen();
        if (best != kBadUtf8) length = 1 + have;
        return best;
    });
    tally.Finish();
    return ok;
}

namespace {

// Whether a CP932 decoder meeting byte b before next (-1: the end) writes a replacement for
// b alone: b is a lead byte and the pair is no character.
bool LostBefore(int b, int next) {
    if (b < 0x81 || (b > 0x9F && b < 0xE0) || b > 0xFC) return false;
    if (next < 0) return true;
    return cp932::PairCharacter(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(next)) == 0;
}

// The bytes a CP932 decoder read a text from, with a hole where it wrote lost, and the
// values each hole can have held.
class LosingBytes final {
  public:
    explicit LosingBytes(char32_t lost)
        : lost_(lost), lastValue_(lost == U'・' ? kDot : kLastLostValue) {}

    // Reads the bytes back, as Unread does for Cp932.
    bool Read(std::string_view utf8) {
        const Reverse& r = GetReverse();
        for (std::size_t i = 0; i < utf8.size();) {
            const char32_t cp = NextCodePoint(utf8, i);
            std::uint16_t code = cp < 0x80 ? static_cast<std::uint16_t>(cp) : 0;
            if (cp == lost_) {
                bytes_ += '\0';
                hole_.push_back(1);
                continue;
            }
            if (code == 0 && cp < 0x10000) code = r.cp932[cp];
            if (code == 0 && cp != 0) return false;
            if (code > 0xFF) {
                bytes_ += static_cast<char>(code >> 8);
                hole_.push_back(0);
            }
            bytes_ += static_cast<char>(code & 0xFF);
            hole_.push_back(0);
        }
        return true;
    }

    std::size_t Size() const { return bytes_.size(); }
    // The length of the run of ASCII bytes at i (none of them a hole).
    std::size_t AsciiRunAt(std::size_t i) const {
        std::size_t end = i;
        while (end < bytes_.size() && hole_[end] == 0 && ByteAt(end) < 0x80) ++end;
        return end - i;
    }
    std::string_view Bytes(std::size_t i, std::size_t n) const { return {bytes_.data() + i, n}; }

    // The one reading of the UTF-8 sequence at i, over every lead byte and every value of the
    // holes (at most two) among its continuation bytes that make a character, or kBadUtf8
    // when none is clearly the best. A reading is a code point, with kRealDot added when a
    // "・" was one.
    char32_t ReadingAt(std::size_t i) const {
        ClearChoice choice;
        for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
            if (hole_[i] == 0 ? ByteAt(i) != lead : !CouldHold(i, lead)) continue;
            const std::size_t need = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
            if (i + need >= bytes_.size()) continue;
            Holes holes;
            if (!FindHoles(i, need, holes)) return kBadUtf8;
            OfferFillings(i, lead, need, holes, choice);
        }
        return choice.Chosen();
    }

  private:
    // A continuation byte's values; kDot: a "・" that was one, the bytes 0x81 and "E".
    static constexpr int kDot = 0x100;
    static constexpr int kFirstLead = 0xC2;
    static constexpr int kLastLead = 0xF4;
    // A hole in a continuation byte held a CP932 lead byte that is a continuation byte too.
    static constexpr int kFirstLostValue = 0x81;
    static constexpr int kLastLostValue = 0x9F;
    static constexpr unsigned char kDotLead = 0x81;  // "・" is 0x81 0x45

    // Where the holes among a sequence's continuation bytes are.
    struct Holes {
        std::size_t at[2] = {0, 0};
        std::size_t count = 0;
    };

    // A known byte, or -1 for a hole or past the end.
    int ByteAt(std::size_t k) const {
        return k < bytes_.size() && hole_[k] == 0 ? static_cast<unsigned char>(bytes_[k]) : -1;
    }
    // Whether the hole at k can have held v: the decoder lost v before the byte after it
    // (any byte when that is a hole too).
    bool CouldHold(std::size_t k, int v) const { return LostBefore(v, ByteAt(k + 1)); }

    // The holes among the need continuation bytes after i; false when there are more than two.
    bool FindHoles(std::size_t i, std::size_t need, Holes& holes) const {
        for (std::size_t k = i + 1; k <= i + need; ++k) {
            if (hole_[k] == 0) continue;
            if (holes.count == 2) return false;
            holes.at[holes.count++] = k;
        }
        return true;
    }

    // Offers each filling of the holes that makes the sequence a character.
    void OfferFillings(std::size_t i, int lead, std::size_t need, const Holes& holes,
                       ClearChoice& choice) const {
        const int firstA = holes.count > 0 ? kFirstLostValue : 0;
        const int lastA = holes.count > 0 ? lastValue_ : 0;
        const int firstB = holes.count > 1 ? kFirstLostValue : 0;
        const int lastB = holes.count > 1 ? lastValue_ : 0;
        for (int a = firstA; a <= lastA; ++a) {
            for (int b = firstB; b <= lastB; ++b) {
                const char32_t reading = Filled(i, lead, need, holes, {a, b});
                if (reading != kBadUtf8) choice.Offer(reading);
            }
        }
    }

    // The reading of the sequence at i with its holes filled with values, or kBadUtf8 when a
    // hole cannot have held its value or the bytes are no character. A "・" that was one can
    // only end the sequence.
    char32_t Filled(std::size_t i, int lead, std::size_t need, const Holes& holes,
                    const std::array<int, 2>& values) const {
        unsigned char seq[4] = {static_cast<unsigned char>(lead)};
        for (std::size_t k = 1; k <= need; ++k) seq[k] = static_cast<unsigned char>(bytes_[i + k]);
        bool dot = false;
        for (std::size_t h = 0; h < holes.count; ++h) {
            const int v = values[h];
            const std::size_t at = holes.at[h];
            if (v == kDot) {
                if (at != i + need) return kBadUtf8;
                dot = true;
                seq[at - i] = kDotLead;
            } else {
                if (v > kLastLostValue || !CouldHold(at, v)) return kBadUtf8;
                seq[at - i] = static_cast<unsigned char>(v);
            }
        }
        const char32_t cp = Utf8Of(seq, need + 1);
        return cp == kBadUtf8 ? kBadUtf8 : cp + (dot ? kRealDot : 0);
    }

    char32_t lost_;
    int lastValue_;
    std::string bytes_;
    std::vector<char> hole_;
};

}  // namespace

bool UndoLostUtf8(std::string_view text, char32_t lost, std::string& out, Tally& tally) {
    LosingBytes bytes(lost);
    if (!bytes.Read(text)) return false;
    for (std::size_t i = 0; i < bytes.Size();) {
        if (const std::size_t run = bytes.AsciiRunAt(i); run != 0) {
            const std::string_view ascii = bytes.Bytes(i, run);
            out.append(ascii);
            tally.AddAscii(ascii);
            i += run;
            continue;
        }
        const char32_t reading = bytes.ReadingAt(i);
        if (reading == kBadUtf8) return false;
        const char32_t cp = reading & ~kRealDot;
        AppendUtf8(out, cp);
        tally.Add(cp);
        if ((reading & kRealDot) != 0) {
            out += 'E';
            tally.AddAscii("E");
        }
        i += cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    tally.Finish();
    return true;
}

bool Unread(std::string_view utf8, Reader reader, std::string& bytes,
            std::vector<Alternative>* alternatives) {
    const Reverse& r = GetReverse();
    bytes.clear();
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (const std::size_t run = AsciiRun(utf8, i); run != 0) {
            bytes.append(utf8.substr(i, run));
            i += run;
            continue;
        }
        const char32_t cp = NextCodePoint(utf8, i);
        if (reader != Reader::Cp932) {
            const std::uint8_t b = cp < kSingleLimit
                                       ? r.single[static_cast<std::size_t>(reader)][cp]
                                       : std::uint8_t{0};
            if (b == 0) return false;
            bytes += static_cast<char>(b);
            continue;
        }
        const std::uint16_t code = cp < 0x10000 ? r.cp932[cp] : std::uint16_t{0};
        if (code == 0) return false;
        if (code > 0xFF) {
            if (alternatives != nullptr && r.hasOthers[cp]) {
                auto it = std::lower_bound(r.others.begin(), r.others.end(),
                                           std::pair<char16_t, std::uint16_t>(cp, 0));
                for (; it != r.others.end() && it->first == cp; ++it) {
                    alternatives->push_back({bytes.size(), it->second});
                }
            }
            bytes += static_cast<char>(code >> 8);
        }
        bytes += static_cast<char>(code & 0xFF);
    }
    return true;
}

bool Decode(std::string_view bytes, Writer writer, std::string& utf8, Tally& tally,
            const std::vector<Alternative>& alternatives) {
    bool ok = false;
    switch (writer) {
        case Writer::Utf8:
            if (!alternatives.empty()) {
                ok = DecodeChoosing(bytes, utf8, tally, alternatives, 4, Utf8At);
                break;
            }
            // Well-formed UTF-8 is its own decoding.
            ok = DecodeWith(bytes, nullptr, tally, [bytes](std::size_t i, std::size_t& length) {
                return Utf8At(bytes, i, length);
            });
            if (ok) utf8.append(bytes);
            break;
        case Writer::Cp932:
            ok = DecodeWith(bytes, &utf8, tally, [bytes](std::size_t i, std::size_t& length) {
                return Cp932At(bytes, i, length);
            });
            break;
        case Writer::EucJp:
            ok = DecodeChoosing(bytes, utf8, tally, alternatives, 2, EucAt);
            tally.HalfwidthAsKatakana();
            break;
    }
    tally.Finish();
    return ok;
}

void CountText(std::string_view utf8, Tally& tally) {
    DecodeWith(utf8, nullptr, tally, [utf8, &tally](std::size_t i, std::size_t& length) {
        const char32_t cp = Utf8At(utf8, i, length);
        length = std::max<std::size_t>(length, 1);  // a bad byte counts as one character
        tally.NoteInput(cp);
        return cp;
    });
    tally.Finish();
}

}  // namespace mojikoro::repair
