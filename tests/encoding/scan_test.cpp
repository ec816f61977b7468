// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/encoding/bytes.h"

// The scanners against plain byte loops, on every length up to a few blocks with the byte
// they look for at every place. The same tests run in the build without SSE2, where the
// blocks are pairs of words.
namespace mojikoro::encoding::detail {
namespace {

using testing::Hex;

constexpr std::size_t kLongest = 56;  // three blocks and a part

const Byte* Bytes(const std::string& s) { return reinterpret_cast<const Byte*>(s.data()); }

// ASCII of n bytes, with `mark` at `at` when at < n. The filler is near the marks (0x7F just
// below the high bytes, 0x1A and 0x1C beside ESC) so that a comparison off by a bit shows.
std::string Text(std::size_t n, std::size_t at, int mark) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(i % 3 == 0 ? 0x7F : 0x1A + i % 2 * 2);
    if (at < n) s[at] = static_cast<char>(mark);
    return s;
}

std::size_t PlainFind(const std::string& s, auto is) {
    std::size_t i = 0;
    while (i < s.size() && !is(static_cast<Byte>(s[i]))) ++i;
    return i;
}

TEST(ScanTest, ScannersStopWhereAByteLoopStops) {
    const int marks[] = {0x80, 0xFF, 0x1B, 0x9B};
    for (std::size_t n = 0; n <= kLongest; ++n) {
        for (std::size_t at = 0; at <= n; ++at) {  // at == n: nothing to find
            for (const int mark : marks) {
                const std::string s = Text(n, at, mark);
                const Byte* p = Bytes(s);
                const std::size_t high = PlainFind(s, [](Byte b) { return b >= 0x80; });
                const std::size_t esc = PlainFind(s, [](Byte b) { return b == 0x1B; });
                SCOPED_TRACE(Hex(s));
                EXPECT_EQ(FindHigh(p, p + n) - p, static_cast<std::ptrdiff_t>(high));
                EXPECT_EQ(AnyHigh(p, n), high != n);
                EXPECT_EQ(FindByte(p, p + n, 0x1B) - p, static_cast<std::ptrdiff_t>(esc));
                std::string copy(n + 16, '\0');
                char* w = copy.data();
                EXPECT_EQ(CopyAscii(p, p + n, w) - p, static_cast<std::ptrdiff_t>(high));
                EXPECT_EQ(w - copy.data(), static_cast<std::ptrdiff_t>(high));
                EXPECT_EQ(copy.substr(0, high), s.substr(0, high));
            }
        }
    }
}

// A comparison is combined with others before its bits are gathered (an escape sequence is
// three comparisons of shifted loads), so it must be exact in every byte, not only the first.
TEST(ScanTest, BlockComparisonsHoldInEveryByte) {
    std::mt19937 rng(5);
    constexpr Byte kSought = 0x1B;
    const Byte near[] = {kSought,     kSought ^ 0x80, kSought ^ 0x01, kSought + 1,
                         kSought - 1, 0x00,           0xFF,           0x80};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(near) - 1);
    for (int round = 0; round < 20000; ++round) {
        Byte a[16];
        Byte b[16];
        unsigned equal = 0;
        unsigned high = 0;
        for (int i = 0; i < 16; ++i) {
            a[i] = near[pick(rng)];
            b[i] = near[pick(rng)];
            if (a[i] == kSought && b[i] == kSought) equal |= 1u << i;
            if (a[i] >= 0x80 || b[i] >= 0x80) high |= 1u << i;
        }
        const Block sought = Splat16(kSought);
        ASSERT_EQ(HighBits(And(Equal(Load16(a), sought), Equal(Load16(b), sought))), equal);
        ASSERT_EQ(HighBits(Or(Load16(a), Load16(b))), high);
        char stored[16];
        Store16(stored, Load16(a));
        ASSERT_EQ(std::string(stored, 16), std::string(reinterpret_cast<const char*>(a), 16));
    }
}

// The output buffer of every kind keeps what was written across its growth: runs that end
// one short of, exactly at and one past the one-mebibyte step and the reserved size, a run
// longer than the piece a streaming buffer holds, bytes put one by one and through the
// cursor. A copy taken halfway goes on apart from the buffer it was copied from.
TEST(OutputBufferTest, EveryKindKeepsWhatWasWrittenAcrossGrowth) {
    using Use = Writer::Use;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const std::vector<std::size_t> runs = {1,    15,       16, kMiB - 32, 16,
                                           kMiB, kMiB + 1, 7,  5 * kMiB,  3};
    struct Case {
        const char* name;
        std::size_t expected;
        int use;  // 0: Whole, 1: Reused, 2: given a sink
    };
    const Case cases[] = {
        {"whole, nothing expected", 0, 0},       {"whole, a step expected", kMiB - 16, 0},
        {"reused, nothing expected", 0, 1},      {"reused, a step expected", kMiB - 16, 1},
        {"streaming, a step expected", kMiB, 2}, {"streaming, more than a piece", 9 * kMiB, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string streamed;
        const Writer::Sink sink = [&](std::string_view piece) {
            EXPECT_LE(piece.size(), Writer::kPiece + 5 * kMiB);
            streamed.append(piece);
            return true;
        };
        Writer out = c.use == 2 ? Writer(c.expected, sink)
                                : Writer(c.expected, c.use == 0 ? Use::Whole : Use::Reused);
        std::string want;
        std::optional<Writer> copy;
        std::string copyWant;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string run(runs[i], static_cast<char>('a' + i));
            if (i == 4 && c.use != 2) {
                copy.emplace(out);
                copyWant = want;
            }
            if (i % 3 == 0) {
                out.PutRun(run.data(), run.size());
            } else if (i % 3 == 1) {
                char* w = out.Room(run.size());
                std::memcpy(w, run.data(), run.size());
                out.Commit(w + run.size());
            } else {
                out.Room(run.size());
                for (const char ch : run) out.Put(ch);
            }
            want += run;
        }
        if (c.use == 2) {
            EXPECT_TRUE(out.Drain());
            EXPECT_EQ(streamed.size(), want.size());
            EXPECT_TRUE(streamed == want);
            continue;
        }
        EXPECT_EQ(out.View().size(), want.size());
        EXPECT_TRUE(out.View() == want);
        copy->Room(4);
        copy->PutLiteral("copy");
        EXPECT_TRUE(std::move(*copy).Finish() == copyWant + "copy");
        Writer moved(std::move(out));
        const std::string finished = std::move(moved).Finish();
        EXPECT_EQ(finished.size(), want.size());
        EXPECT_TRUE(finished == want);
    }
}

}  // namespace
}  // namespace mojikoro::encoding::detail
