// SPDX-License-Identifier: GPL-3.0-or-later
// A message's arguments go into its format once and as they are.
#include "platform/services.h"

#include <gtest/gtest.h>

namespace mojikoro::platform {
namespace {

TEST(FillIn, PutsEachArgumentInOnceAndAsItIs) {
    struct Case {
        std::string_view format;
        std::vector<std::string> args;
        std::string filled;
    };
    const Case cases[] = {
        {"Could not find file %1", {"a.txt"}, "Could not find file a.txt"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1 and %1 again", {"Ctrl+J"}, "Ctrl+J and Ctrl+J again"},
        // An argument holding format marks is never read as format.
        {"file %1: %2", {"%2%1.LST", "%1"}, "file %2%1.LST: %1"},
        // A mark without its argument, a lone % and %0 stay.
        {"%1 %3 100% %0", {"x"}, "x %3 100% %0"},
        {"trailing %", {}, "trailing %"},
        // Shift_JIS bytes pass untouched.
        {"\x8E\xAB\x8F\x91 %1", {"\x82\xA0"}, "\x8E\xAB\x8F\x91 \x82\xA0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillIn(c.format, c.args), c.filled) << c.format;
}

}  // namespace
}  // namespace mojikoro::platform
