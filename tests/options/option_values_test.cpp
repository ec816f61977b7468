// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/option_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mojikoro::options {
namespace {

struct NumberCase {
    const char* text;
    std::int32_t threshold;
    std::int16_t maxHits;
};

TEST(OptionValues, NumbersFromBoxOrFileAreLimited) {
    const std::vector<NumberCase> cases = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"  12 ", 12, 12},
        {" 200", 200, 200},
        {"12ab", 12, 12},
        {"-5", 0, 0},
        {"32767", 32767, 32767},
        {"40000", 40000, 32767},
        {"2097151", 2097151, 32767},
        {"2097152", 2097151, 32767},
        {"9999999", 2097151, 32767},
        {"99999999999999999999999", 2097151, 32767},
    };
    // Each text goes through both limits: "40000" fits the threshold but is cut to 32767 hits.
    // Reading stops at the first character that is no digit, so "12ab" gives 12, and negative
    // numbers become 0.
    for (const NumberCase& c : cases) {
        EXPECT_EQ(DictThresholdFromText(c.text), c.threshold) << '"' << c.text << '"';
        EXPECT_EQ(MaxHitsFromText(c.text), c.maxHits) << '"' << c.text << '"';
    }
}

// Blanks are not skipped here as they are for numbers, so " N" gives 0, the code for no key.
TEST(OptionValues, HotkeyCodeIsTheUpperCasedFirstLetterOrDigit) {
    const std::vector<std::pair<std::string, std::int16_t>> cases = {
        {"N", 0x4E}, {"q", 0x51}, {"none", 0x4E}, {"7", 0x37},    {"z", 0x5A},
        {"", 0},     {"%", 0},    {" N", 0},      {"\x82\xa0", 0}};
    for (const auto& [text, code] : cases) EXPECT_EQ(HotkeyCodeFor(text), code) << text;
}

TEST(OptionValues, KeyPressFilters) {
    for (char32_t c : {U'\b', U'0', U'9'}) {
        EXPECT_TRUE(KeptInNumberBox(c));
        EXPECT_TRUE(KeptInHotkeyBox(c));
    }
    for (char32_t c : {U'a', U'Z'}) {
        EXPECT_FALSE(KeptInNumberBox(c));
        EXPECT_TRUE(KeptInHotkeyBox(c));
    }
    // "@", "[", "`" and "{" are the direct neighbours of A to Z and a to z, so a range one too
    // wide fails here.
    for (char32_t c : {U' ', U'-', U'.', U'@', U'[', U'`', U'{', U'\x7f', U'\xe9', U'\x3042'}) {
        EXPECT_FALSE(KeptInNumberBox(c));
        EXPECT_FALSE(KeptInHotkeyBox(c));
    }
}

}  // namespace
}  // namespace mojikoro::options
