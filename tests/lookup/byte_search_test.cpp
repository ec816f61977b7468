// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace mojikoro::lookup {
namespace {

TEST(FindBytesTest, AgreesWithFindAtTheEdgesOfItsSixteenByteSteps) {
    struct Case {
        std::string hay;
        std::string needle;
    };
    const std::string x40(40, 'x');
    const std::vector<Case> cases = {
        {"", ""},
        {"", "\nk"},
        {"\nk", "\nk"},
        {"a", "\nkey"},
        {x40 + "\nkey", "\nkey"},                      // at the very end
        {"\nkey" + x40, "\nkey"},                      // at the very start
        {x40.substr(0, 15) + "\nkey" + x40, "\nkey"},  // across a step
        {x40.substr(0, 16) + "\nkez\nkey", "\nkey"},   // first and last bytes agree, middle not
        {x40 + "\nke", "\nkey"},                       // cut by the end
        {std::string(100, '\n') + "k", "\nk"},         // two-byte needle
        {"\r\n\r\n\r\nab", "\r\n\r\nab"},
        {x40, "x"},
    };
    for (const auto& c : cases) {
        for (std::size_t from = 0; from <= c.hay.size() + 1; ++from) {
            ASSERT_EQ(FindBytes(c.hay, c.needle, from),
                      std::string_view(c.hay).find(c.needle, from))
                << c.hay.size() << " " << c.needle.size() << " " << from;
        }
    }
}

TEST(FindBytesTest, AgreesWithFindOnDenseRandomText) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        // Three letters and the line breaks, so partial matches are everywhere.
        std::string hay(random() % 400, '\0');
        for (char& c : hay) c = "ab\n\r"[random() % 4];
        std::string needle(1 + random() % 6, '\0');
        for (char& c : needle) c = "ab\n\r"[random() % 4];
        for (std::size_t from = 0; from <= hay.size(); from += 1 + random() % 7) {
            ASSERT_EQ(FindBytes(hay, needle, from), std::string_view(hay).find(needle, from));
        }
    }
}

}  // namespace
}  // namespace mojikoro::lookup
