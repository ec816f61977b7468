// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/basic_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace mojikoro::platform {
namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(Val, NumberAtStartOfText) {
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    // Blanks and tabs in front are skipped and reading stops at the first character that cannot
    // continue the number, so "1 400" gives 1. A sign must touch its digits: "- 5" gives 0.
    const std::vector<Case> cases = {
        {" 1400", 1400},
        {"1400", 1400},
        {"  \t 42abc", 42},
        {"", 0},
        {"abc", 0},
        {"   ", 0},
        {"-5", -5},
        {"+7", 7},
        {"- 5", 0},
        {"12.7", 12},
        {"0007", 7},
        {"1 400", 1},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", kMin},
        {std::string(5000, '9'), kMax},
        {"-" + std::string(5000, '9'), kMin},
    };
    for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Val, NarrowedSaturates) {
    EXPECT_EQ(ValAs<std::int16_t>("50"), 50);
    // 99999 fits in 64 bits but not in 16, so the result is the type's limit, not the wrapped
    // value -31073.
    EXPECT_EQ(ValAs<std::int16_t>("99999"), 32767);
    EXPECT_EQ(ValAs<std::int16_t>("-99999"), -32768);
    EXPECT_EQ(ValAs<std::int32_t>(std::string(30, '9')), std::numeric_limits<std::int32_t>::max());
}

TEST(Str, LeadingBlankForNonNegative) {
    EXPECT_EQ(Str(1400), " 1400");
    EXPECT_EQ(Str(0), " 0");
    EXPECT_EQ(Str(-5), "-5");
    EXPECT_EQ(Str(kMin), "-9223372036854775808");
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{4800}, std::int64_t{-1}, kMax, kMin})
        EXPECT_EQ(Val(Str(n)), n);
}

}  // namespace
}  // namespace mojikoro::platform
