// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the codec's CP932 tables (encoding/cp932_tables.h) as a C++ source, from the
// system's iconv (CP932, and EUC-JP for what JIS and EUC texts stand for):
//   cp932_tablegen OUTPUT.cpp
// Run at build time, so that no process of the program spends its start on them.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/cp932_tables.h"
#include "encoding/steps.h"

namespace mojikoro::encoding {
namespace {

using cp932::PackUtf8;
using detail::Byte;

constexpr char16_t kNone = 0;

bool IsTrail(int b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The character tables as iconv gives them, before they are packed for the codec.
struct Tables {
    std::array<char16_t, 256> single{};  // kNone: not a character on its own
    std::array<bool, 256> lead{};
    std::vector<char16_t> pair = std::vector<char16_t>(0x10000, kNone);  // [lead << 8 | trail]
    // CP932 code per UTF-16 unit: one byte (< 0x100) or lead << 8 | trail; 0 = none.
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, 0);
    // The character of each pair that decodes to a carried code point, in their order.
    std::vector<char16_t> doubled;
};

class Iconv {
  public:
    // Tries the code page under its two names.
    explicit Iconv(bool toCp932) : cd_(Open(toCp932, "CP932")) {
        if (!ok()) cd_ = Open(toCp932, "WINDOWS-31J");
    }
    // A decoder from another encoding.
    explicit Iconv(const char* from) : cd_(Open(false, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // One call from the initial state: converts as far as the input is valid. False when
    // it stopped before the end.
    bool ConvertPrefix(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        const bool whole =
            iconv(cd_, &inPtr, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
        in = inPtr;
        return whole && inLeft == 0;
    }

    // Converts the whole input, or returns false.
    bool Convert(const char* in, std::size_t inSize, char* out, std::size_t& outSize) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        std::size_t outLeft = outSize;
        if (iconv(cd_, &inPtr, &inSize, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inSize != 0) {
            return false;
        }
        // Flush any pending shift state; CP932 has none, but be exact.
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return false;
        }
        outSize = outSize - outLeft;
        return true;
    }

  private:
    static iconv_t Open(bool toCp932, const char* name) {
        return toCp932 ? iconv_open(name, "UTF-16LE") : iconv_open("UTF-16LE", name);
    }
    iconv_t cd_;
};

// One BMP character of CP932 bytes, or kNone.
char16_t DecodeOne(Iconv& decoder, const char* bytes, std::size_t size) {
    char out[8];
    std::size_t outSize = sizeof out;
    if (!decoder.Convert(bytes, size, out, outSize) || outSize != 2) return kNone;
    return static_cast<char16_t>(static_cast<Byte>(out[0]) | static_cast<Byte>(out[1]) << 8);
}

// The CP932 code iconv writes for one character, or 0.
std::uint16_t EncodeOne(Iconv& encoder, char16_t unit) {
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    std::size_t outSize = sizeof out;
    if (!encoder.Convert(in, 2, out, outSize)) return 0;
    if (outSize == 1) return static_cast<Byte>(out[0]);
    if (outSize == 2)
        return static_cast<std::uint16_t>(static_cast<Byte>(out[0]) << 8 |
                                          static_cast<Byte>(out[1]));
    return 0;
}

bool IsCarried(char16_t unit) {
    return unit >= kCarriedPairBase && unit <= kCarriedByteBase + 0xFF;
}

// Fills the pairs of one lead byte, one iconv call per run of valid pairs (a call per pair
// would take milliseconds at every start). Returns whether any pair is valid.
bool DecodeRow(Iconv& decoder, int lead, Tables& t) {
    constexpr int kTrails = 188;  // 0x40..0x7E and 0x80..0xFC
    char in[2 * kTrails];
    int trails[kTrails];
    int count = 0;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsTrail(trail)) continue;
        in[2 * count] = static_cast<char>(lead);
        in[2 * count + 1] = static_cast<char>(trail);
        trails[count++] = trail;
    }
    auto pairOf = [&](int i) -> char16_t& {
        return t.pair[static_cast<std::size_t>(lead << 8 | trails[i])];
    };
    auto store = [&](int i, char16_t unit) {
        if (unit < 0x80 || IsCarried(unit)) return;  // never ASCII, never ours
        pairOf(i) = unit;
    };
    char out[2 * kTrails];
    for (int pos = 0; pos < count;) {
        const char* inPtr = in + 2 * pos;
        std::size_t inLeft = 2 * static_cast<std::size_t>(count - pos);
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        const bool whole = decoder.ConvertPrefix(inPtr, inLeft, outPtr, outLeft);
        const auto consumed = static_cast<int>(inPtr - (in + 2 * pos));
        const auto produced = static_cast<int>(outPtr - out) / 2;
        if (consumed % 2 == 0 && produced == consumed / 2) {
            for (int i = 0; i < produced; ++i) {
                store(pos + i, static_cast<char16_t>(static_cast<Byte>(out[2 * i]) |
                                                     static_cast<Byte>(out[2 * i + 1]) << 8));
            }
            pos += produced + (whole ? 0 : 1);  // the pair where it stopped is not valid
        } else {
            // Not one unit per pair: take this stretch a pair at a time.
            const int stop = pos + std::max(1, (consumed + 1) / 2);
            for (; pos < stop && pos < count; ++pos)
                store(pos, DecodeOne(decoder, in + 2 * pos, 2));
        }
    }
    for (int i = 0; i < count; ++i) {
        if (pairOf(i) != kNone) return true;
    }
    return false;
}

std::unique_ptr<Tables> BuildTables() {
    auto t = std::make_unique<Tables>();
    Iconv decoder(false);
    Iconv encoder(true);
    if (!decoder.ok() || !encoder.ok()) return nullptr;

    for (std::size_t b = 0; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        t->single[b] = b < 0x80 ? static_cast<char16_t>(b) : DecodeOne(decoder, &byte, 1);
        // A lead byte is one that some trail byte completes.
        if (t->single[b] == kNone && b >= 0x80)
            t->lead[b] = DecodeRow(decoder, static_cast<int>(b), *t);
        if (b >= 0x80 && (t->single[b] < 0x80 || IsCarried(t->single[b]))) t->single[b] = kNone;
    }
    for (std::size_t b = 0; b < 0x100; ++b) {
        if (t->single[b] != kNone) t->encode[t->single[b]] = static_cast<std::uint16_t>(b);
    }

    std::vector<int> sources(0x10000, 0);
    for (std::size_t code = 0x8000; code < 0x10000; ++code) ++sources[t->pair[code]];
    // Where several pairs hold one character, the pair CP932 writes keeps it; the others
    // get a private code point of their own so that they come back as they were.
    char16_t nextCarried = kCarriedPairBase;
    for (std::size_t code = 0x8000; code < 0x10000; ++code) {
        const char16_t unit = t->pair[code];
        if (unit == kNone) continue;
        const std::uint16_t canonical =
            sources[unit] == 1 ? static_cast<std::uint16_t>(code) : EncodeOne(encoder, unit);
        if (canonical == code) {
            t->encode[unit] = static_cast<std::uint16_t>(code);
        } else if (nextCarried < kCarriedByteBase) {
            t->doubled.push_back(unit);
            t->pair[code] = nextCarried;
            t->encode[nextCarried++] = static_cast<std::uint16_t>(code);
        } else {
            t->pair[code] = kNone;
        }
    }
    // The JIS forms of the characters whose Unicode differs between the JIS and the
    // Microsoft tables encode like the Microsoft forms that CP932 decodes to.
    constexpr std::pair<char16_t, char16_t> kJisForms[] = {
        {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D},
        {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2},
    };
    for (const auto& [jis, microsoft] : kJisForms) {
        if (t->encode[jis] == 0) t->encode[jis] = t->encode[microsoft];
    }
    // What else the system's encoder writes, one way: the yen sign and the overline as
    // 0x5C and 0x7E (JIS-Roman, the set of a JIS text's ESC ( J segments, has them there),
    // the em dash as the horizontal bar.
    for (int unit = 0x80; unit < 0x10000; ++unit) {
        const auto u = static_cast<char16_t>(unit);
        if (t->encode[u] != 0 || (unit >= 0xD800 && unit <= 0xDFFF) || IsCarried(u)) continue;
        t->encode[u] = EncodeOne(encoder, u);
    }
    for (std::size_t b = 0x80; b < 0x100; ++b) {
        t->encode[kCarriedByteBase + b] = static_cast<std::uint16_t>(b);
    }
    return t;
}

// What EUC-JP stands for as the system's iconv reads it (JIS X 0208 with the JIS forms of
// the characters the Microsoft table maps otherwise, JIS X 0212 after 0x8F), by
// [(first - 0xA1) * 94 + second - 0xA1] of the EUC bytes; kNone where it has no character.
struct EucJp {
    std::vector<char16_t> jis0208 = std::vector<char16_t>(94 * 94, kNone);
    std::vector<char16_t> jis0212 = std::vector<char16_t>(94 * 94, kNone);
};

std::unique_ptr<EucJp> ReadEucJp() {
    auto e = std::make_unique<EucJp>();
    Iconv decoder("EUC-JP");
    if (!decoder.ok()) return nullptr;
    for (int first = 0xA1; first <= 0xFE; ++first) {
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const std::size_t i = static_cast<std::size_t>((first - 0xA1) * 94 + second - 0xA1);
            const char pair[3] = {static_cast<char>(0x8F), static_cast<char>(first),
                                  static_cast<char>(second)};
            e->jis0208[i] = DecodeOne(decoder, pair + 1, 2);
            e->jis0212[i] = DecodeOne(decoder, pair, 3);
        }
    }
    return e;
}

// The forms the codec reads, written as C++ arrays.
class Writer {
  public:
    explicit Writer(std::FILE* f) : f_(f) {}

    template <class T>
    void Array(const char* type, const char* name, const std::vector<T>& values, bool sized) {
        std::fprintf(f_, "const %s %s[%s] = {", type, name,
                     sized ? std::to_string(values.size()).c_str() : "");
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::fprintf(f_, "%s0x%llX,", i % 12 == 0 ? "\n    " : "",
                         static_cast<unsigned long long>(values[i]));
        }
        std::fprintf(f_, "\n};\n");
    }
    void Line(const std::string& text) { std::fprintf(f_, "%s\n", text.c_str()); }

  private:
    std::FILE* f_;
};

// The UTF-8 of the character of an EUC pair (its bytes less 0x80 for JIS): EUC-JP's, and
// where it has none (NEC row 13, the NEC-selected IBM rows), the character CP932 gives the
// pair's Shift_JIS bytes, also where CP932 writes it as another pair; or 0.
std::uint32_t EucPairUtf8(const Tables& t, const EucJp& e, int first, int second,
                          const detail::PairBytes& sjis) {
    if (first >= 0xA1 && first <= 0xFE && second >= 0xA1 && second <= 0xFE) {
        const char16_t unit =
            e.jis0208[static_cast<std::size_t>((first - 0xA1) * 94 + second - 0xA1)];
        if (unit != kNone) return PackUtf8(unit);
    }
    const Byte lead = sjis.bytes[0];
    char16_t unit =
        t.lead[lead] ? t.pair[static_cast<std::size_t>(lead << 8 | sjis.bytes[1])] : kNone;
    if (cp932::IsDoubled(unit)) unit = t.doubled[unit - kCarriedPairBase];
    return unit != kNone ? PackUtf8(unit) : 0;
}

bool Write(const Tables& t, const EucJp& e, std::FILE* f) {
    std::vector<std::uint16_t> rowStart(256, 0);
    std::vector<char16_t> pairUnits(cp932::kTrails, kNone);
    for (std::size_t lead = 0x80; lead < 0x100; ++lead) {
        if (!t.lead[lead]) continue;
        rowStart[lead] = static_cast<std::uint16_t>(pairUnits.size());
        for (std::size_t trail = cp932::kFirstTrail; trail < cp932::kFirstTrail + cp932::kTrails;
             ++trail)
            pairUnits.push_back(t.pair[lead << 8 | trail]);
    }
    if (pairUnits.size() > 0xFFFF) return false;
    std::vector<char16_t> byteUnits(256);
    for (std::size_t b = 0; b < 0x100; ++b) {
        byteUnits[b] = b < 0x80               ? static_cast<char16_t>(b)
                       : t.single[b] != kNone ? t.single[b]
                                              : static_cast<char16_t>(kCarriedByteBase + b);
    }
    std::vector<std::uint32_t> fusedJis(0x10000);
    std::vector<std::uint32_t> fusedEuc(0x10000);
    for (std::size_t i = 0; i < 0x10000; ++i) {
        const int first = static_cast<int>(i >> 8);
        const int second = static_cast<int>(i & 0xFF);
        fusedJis[i] = EucPairUtf8(t, e, first + 0x80, second + 0x80, detail::kShiftJisOfJis[i]);
        fusedEuc[i] = EucPairUtf8(t, e, first, second, detail::kShiftJisOfEuc[i]);
    }
    Writer w(f);
    w.Line("// Written by cp932_tablegen from the system's iconv; do not edit.");
    w.Line("#include \"encoding/cp932_tables.h\"");
    w.Line("namespace mojikoro::encoding::cp932 {");
    w.Array("std::uint16_t", "kRowStart", rowStart, true);
    w.Array("char16_t", "kPairUnits", pairUnits, false);
    std::vector<std::uint32_t> pairUtf8;
    pairUtf8.reserve(pairUnits.size());
    for (const char16_t unit : pairUnits) pairUtf8.push_back(unit != kNone ? PackUtf8(unit) : 0);
    w.Array("std::uint32_t", "kPairUtf8", pairUtf8, false);
    w.Array("char16_t", "kByteUnits", byteUnits, true);
    w.Array("std::uint16_t", "kEncode", t.encode, true);
    w.Array("std::uint32_t", "kFusedJis", fusedJis, true);
    w.Array("std::uint32_t", "kFusedEuc", fusedEuc, true);
    w.Array("char16_t", "kDoubledUnits", t.doubled, false);
    w.Array("char16_t", "kJis0212Units", e.jis0212, true);
    w.Line("}  // namespace mojikoro::encoding::cp932");
    return std::ferror(f) == 0;
}

}  // namespace
}  // namespace mojikoro::encoding

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: cp932_tablegen OUTPUT.cpp\n", stderr);
        return 2;
    }
    const auto tables = mojikoro::encoding::BuildTables();
    if (!tables) {
        std::fputs(
            "cp932_tablegen: the system's iconv converts neither CP932 nor WINDOWS-31J "
            "(are glibc's gconv modules installed?)\n",
            stderr);
        return 1;
    }
    const auto eucJp = mojikoro::encoding::ReadEucJp();
    if (!eucJp) {
        std::fputs("cp932_tablegen: the system's iconv does not convert EUC-JP\n", stderr);
        return 1;
    }
    // Written beside the target and renamed, so that a failed run leaves no half file.
    const std::string temporary = std::string(argv[1]) + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) {
        std::perror(temporary.c_str());
        return 1;
    }
    const bool written = mojikoro::encoding::Write(*tables, *eucJp, f);
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "cp932_tablegen: cannot write %s\n", argv[1]);
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
