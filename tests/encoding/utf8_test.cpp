// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/encoding/bytes.h"

namespace mojikoro::encoding {
namespace {

using testing::B;
using testing::Hex;

struct ReadCase {
    const char* name;
    std::string bytes;
    std::size_t length;  // 0: no character
    char32_t cp;
};

class ReadUtf8Test : public ::testing::TestWithParam<ReadCase> {};

// The reader at each edge of the forms, and every way to read it agrees with it.
TEST_P(ReadUtf8Test, ReadsTheFirstCharacter) {
    const ReadCase& c = GetParam();
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    char32_t cp = 0;
    ASSERT_EQ(ReadUtf8(p, p + c.bytes.size(), cp), c.length) << Hex(c.bytes);
    if (c.length != 0) {
        EXPECT_EQ(cp, c.cp);
    }
    EXPECT_EQ(Utf8CharLength(c.bytes, 0), c.length);
    std::size_t i = 0;
    EXPECT_EQ(NextCodePoint(c.bytes, i), c.length != 0 ? c.cp : kBadUtf8);
    EXPECT_EQ(i, c.length != 0 ? c.length : 1);
    // Each case is one character or none: the text is UTF-8 exactly when it was read whole.
    const bool whole = c.length == c.bytes.size();
    EXPECT_EQ(IsUtf8(c.bytes), whole);
    // Behind a long ASCII run, which the check skips a block at a time.
    EXPECT_EQ(IsUtf8(std::string(37, 'a') + c.bytes), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadUtf8Test,
    ::testing::Values(ReadCase{"Ascii", "A", 1, U'A'}, ReadCase{"Nul", std::string(1, '\0'), 1, 0},
                      ReadCase{"FirstOfTwo", B({0xC2, 0x80}), 2, 0x80},
                      ReadCase{"LastOfTwo", B({0xDF, 0xBF}), 2, 0x7FF},
                      ReadCase{"OverlongTwo", B({0xC1, 0xBF}), 0, 0},
                      ReadCase{"FirstOfThree", B({0xE0, 0xA0, 0x80}), 3, 0x800},
                      ReadCase{"OverlongThree", B({0xE0, 0x9F, 0xBF}), 0, 0},
                      ReadCase{"Hiragana", B({0xE3, 0x81, 0x82}), 3, U'あ'},
                      ReadCase{"BeforeSurrogates", B({0xED, 0x9F, 0xBF}), 3, 0xD7FF},
                      ReadCase{"Surrogate", B({0xED, 0xA0, 0x80}), 0, 0},
                      ReadCase{"LastSurrogate", B({0xED, 0xBF, 0xBF}), 0, 0},
                      ReadCase{"AfterSurrogates", B({0xEE, 0x80, 0x80}), 3, 0xE000},
                      ReadCase{"LastOfThree", B({0xEF, 0xBF, 0xBF}), 3, 0xFFFF},
                      ReadCase{"FirstOfFour", B({0xF0, 0x90, 0x80, 0x80}), 4, 0x10000},
                      ReadCase{"OverlongFour", B({0xF0, 0x8F, 0xBF, 0xBF}), 0, 0},
                      ReadCase{"LastCodePoint", B({0xF4, 0x8F, 0xBF, 0xBF}), 4, 0x10FFFF},
                      ReadCase{"PastTheLast", B({0xF4, 0x90, 0x80, 0x80}), 0, 0},
                      ReadCase{"NoSuchLead", B({0xF5, 0x80, 0x80, 0x80}), 0, 0},
                      ReadCase{"StrayContinuation", B({0x80}), 0, 0},
                      ReadCase{"CutOff", B({0xE3, 0x81}), 0, 0},
                      ReadCase{"AsciiForContinuation", B({0xE3, 0x81, 0x41}), 0, 0},
                      ReadCase{"LeadForContinuation", B({0xE3, 0xC1, 0x82}), 0, 0},
                      ReadCase{"CutFour", B({0xF0, 0x9F, 0x98}), 0, 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mojikoro::encoding
