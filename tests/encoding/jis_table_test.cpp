// SPDX-License-Identifier: GPL-3.0-or-later
// Every JIS X 0208 character, both ways, against the system's iconv tables.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "encoding/encoding.h"
#include "tests/encoding/bytes.h"

namespace mojikoro::encoding {
namespace {

using testing::Hex;

// Converts a whole text with iconv; empty optional-like result (false) on any error.
bool Iconv(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Four output bytes per input byte plus 16 leave room for the escapes: a two-byte EUC
    // character gets 24 bytes, and its ISO-2022-JP form needs 8.
    out.assign(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // The second call, with null input, flushes the shift state. For ISO-2022-JP it writes the
    // closing ESC ( B, without which a single kanji would end after 5 bytes, still in kanji mode.
    bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    // outLeft counts the unused bytes, so this drops the zero padding behind the result.
    out.resize(out.size() - outLeft);
    return ok && inLeft == 0;
}

// One character in three encodings; row and cell are its 7-bit JIS bytes, each 0x21 to 0x7E.
struct Character {
    int row, cell;
    std::string euc, sjis, iso2022;
};

// The table is built once, before the first test of the suite, and the tests only read it.
class JisX0208Test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (int row = 0x21; row <= 0x7E; ++row) {
            for (int cell = 0x21; cell <= 0x7E; ++cell) {
                Character c{row, cell, {}, {}, {}};
                // EUC is the JIS pair with both high bits set: row 0x24, cell 0x22 gives A4 A2.
                c.euc = {static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)};
                std::string unicode;
                // The system's EUC-JP table tells which row and cell hold a character.
                if (!Iconv("UTF-8", "EUC-JP", c.euc, unicode)) continue;
                ASSERT_TRUE(Iconv("SHIFT_JIS", "UTF-8", unicode, c.sjis)) << Hex(c.euc);
                ASSERT_TRUE(Iconv("ISO-2022-JP", "UTF-8", unicode, c.iso2022)) << Hex(c.euc);
                characters_.push_back(c);
            }
        }
    }
    static std::vector<Character> characters_;
};
std::vector<Character> JisX0208Test::characters_;

// Guards the loops below, which would pass without checking anything if the table were empty.
TEST_F(JisX0208Test, TableHoldsAllCharacters) { EXPECT_EQ(characters_.size(), 6879u); }

TEST_F(JisX0208Test, PairRoutinesMatchTheTables) {
    for (const Character& c : characters_) {
        // Plain char may be signed, and a lead byte such as 0x82 would then turn negative when
        // widened.
        const auto s1 = static_cast<unsigned char>(c.sjis[0]);
        const auto s2 = static_cast<unsigned char>(c.sjis[1]);
        const JisPair j = ShiftJisPairToJis(s1, s2);
        EXPECT_EQ(j.row, c.row) << Hex(c.sjis);
        EXPECT_EQ(j.cell, c.cell) << Hex(c.sjis);
        EXPECT_EQ(Hex(JisPairToShiftJis(c.row, c.cell)), Hex(c.sjis)) << Hex(c.euc);
    }
}

TEST_F(JisX0208Test, TextRoutinesMatchTheTables) {
    for (const Character& c : characters_) {
        ASSERT_EQ(c.iso2022.size(), 8u);  // ESC $ B row cell ESC ( B
        EXPECT_EQ(Hex(EucToShiftJis(c.euc)), Hex(c.sjis));
        EXPECT_EQ(Hex(ShiftJisToEuc(c.sjis)), Hex(c.euc));
        EXPECT_EQ(Hex(JisToShiftJis(c.iso2022)), Hex(c.sjis));
        // Mojikoro closes kanji mode with ESC ( J where iconv writes ESC ( B.
        EXPECT_EQ(Hex(ShiftJisToJis(c.sjis)), Hex(c.iso2022.substr(0, 5) + "\x1B(J"));
    }
}

TEST_F(JisX0208Test, WholeTableAsOneText) {
    std::string euc, sjis, jisBody;
    for (const Character& c : characters_) {
        euc += c.euc;
        sjis += c.sjis;
        // Skips the three bytes of ESC $ B and takes the bare pair.
        jisBody += c.iso2022.substr(3, 2);
    }
    std::string iso2022;
    ASSERT_TRUE(Iconv("ISO-2022-JP", "EUC-JP", euc, iso2022));
    EXPECT_EQ(EucToShiftJis(euc), sjis);
    EXPECT_EQ(ShiftJisToEuc(sjis), euc);
    EXPECT_EQ(JisToShiftJis(iso2022), sjis);
    // With no line end or ASCII between the characters, one kanji-in and one kanji-out enclose
    // them all.
    EXPECT_EQ(ShiftJisToJis(sjis), "\x1B$B" + jisBody + "\x1B(J");
    EXPECT_EQ(ClassifyText(sjis), EncodingKind::ShiftJis);
    EXPECT_EQ(ClassifyText(euc), EncodingKind::Euc);
    EXPECT_EQ(ClassifyText(iso2022), EncodingKind::Jis);
}

}  // namespace
}  // namespace mojikoro::encoding
