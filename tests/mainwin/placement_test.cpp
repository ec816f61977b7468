// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mojikoro::mainwin {
namespace {

struct CornerCase {
    std::string name;
    int corner;
    TwipSize window;
    TwipSize screen;
    // Empty when the number names no corner; comparing optionals then also checks that no point
    // came back.
    std::optional<TwipPoint> expected;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes.
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class CornerPositionTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerPositionTest, GivesTheOuterTopLeft) {
    const CornerCase& c = GetParam();
    EXPECT_EQ(CornerPosition(c.corner, c.window, c.screen), c.expected);
}

// The point is screen minus window on the far edges: 9600 - 4800 = 4800 across and 7200 - 1400 =
// 5800 down. The last argument names the tests, so the names must be unique and hold no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Corners, CornerPositionTest,
    ::testing::Values(
        CornerCase{"BottomRight", 1, {4800, 1400}, {9600, 7200}, TwipPoint{4800, 5800}},
        CornerCase{"TopRight", 2, {4800, 1400}, {9600, 7200}, TwipPoint{4800, 0}},
        CornerCase{"BottomLeft", 3, {4800, 1400}, {9600, 7200}, TwipPoint{0, 5800}},
        CornerCase{"TopLeft", 4, {4800, 1400}, {9600, 7200}, TwipPoint{0, 0}},
        // A screen smaller than the window: the edges go negative and stay so.
        CornerCase{
            "BottomRightOnSmallScreen", 1, {4800, 1400}, {3000, 1000}, TwipPoint{-1800, -400}},
        CornerCase{"TopRightOnNarrowScreen", 2, {4800, 1400}, {3000, 1000}, TwipPoint{-1800, 0}},
        CornerCase{"NoCornerZero", 0, {4800, 1400}, {9600, 7200}, std::nullopt},
        CornerCase{"NoCornerFive", 5, {4800, 1400}, {9600, 7200}, std::nullopt},
        CornerCase{"NoCornerNegative", -1, {4800, 1400}, {9600, 7200}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

class RecordingFrame final : public WindowFrame {
  public:
    TwipSize OuterSize() const override { return size; }
    // Follows size until a test sets shown, which stands for a window that came up larger than it
    // was asked to be.
    TwipSize ShownSize() const override { return shown.value_or(size); }
    TwipSize ScreenSize() const override { return screen; }
    // Records the point without applying it, so a test can count the moves as well as compare
    // them.
    void MoveTo(TwipPoint topLeft) override { moves.push_back(topLeft); }
    void SetOuterWidth(int width) override { size.width = width; }
    void SetOuterHeight(int height) override { size.height = height; }
    TwipSize size{4800, 1400};
    std::optional<TwipSize> shown;
    TwipSize screen{9600, 7200};
    std::vector<TwipPoint> moves;
};

TEST(PlaceWindowTest, MovesIntoTheCornerWithoutResizing) {
    RecordingFrame frame;
    PlaceWindow(BottomRight, frame);
    // Stops the test here if nothing was recorded, since the next line indexes the first move.
    ASSERT_EQ(frame.moves.size(), 1u);
    EXPECT_EQ(frame.moves[0], (TwipPoint{4800, 5800}));
    EXPECT_EQ(frame.size, (TwipSize{4800, 1400}));
}

TEST(PlaceWindowTest, AWindowLargerThanAskedGoesIntoTheCornerAtItsShownSize) {
    RecordingFrame frame;
    frame.shown = TwipSize{4800, 1785};
    PlaceWindow(BottomRight, frame);
    ASSERT_EQ(frame.moves.size(), 1u);
    // The shown height counts, not the asked one: 7200 - 1785 = 5415.
    EXPECT_EQ(frame.moves[0], (TwipPoint{4800, 5415}));
    EXPECT_EQ(frame.size, (TwipSize{4800, 1400}));
}

TEST(PlaceWindowTest, AnyOtherNumberLeavesTheWindowWhereItIs) {
    RecordingFrame frame;
    PlaceWindow(0, frame);
    PlaceWindow(9, frame);
    EXPECT_TRUE(frame.moves.empty());
}

struct FitCase {
    std::string name;
    int textBoxHeight;
    int lineHeight;
    int visible;
    int lines;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class TextFitsTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitsTest, RoundsVisibleLinesHalfToEven) {
    const FitCase& c = GetParam();
    // 100 twips come off the box height before dividing: 1060 - 100 = 960, and 960 / 240 = 4
    // lines. Text fits while its line count is no more than that.
    EXPECT_EQ(VisibleLines(c.textBoxHeight, c.lineHeight), c.visible);
    EXPECT_EQ(TextFits(c.lines, c.textBoxHeight, c.lineHeight), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, TextFitsTest,
    ::testing::Values(
        // 685 / 195 = 3.51 -> 4
        FitCase{"ThreeLinesIn785", 785, 195, 4, 3, true},
        // 580 / 195 = 2.97 -> 3
        FitCase{"ThreeLinesIn680", 680, 195, 3, 3, true},
        // 480 / 195 = 2.46 -> 2
        FitCase{"ThreeLinesIn580", 580, 195, 2, 3, false},
        FitCase{"FourLinesIn785", 785, 195, 4, 4, true},
        FitCase{"FiveLinesIn785", 785, 195, 4, 5, false},
        // Exact halves cannot occur with 195; a 200-twip font shows them: 2.5 -> 2, 3.5 -> 4.
        FitCase{"HalfRoundsDownToEven", 600, 200, 2, 3, false},
        FitCase{"HalfRoundsUpToEven", 800, 200, 4, 4, true},
        FitCase{"ExactlyBorder", 100, 195, 0, 1, false},
        // -100 / 195 = -0.51 -> -1: a collapsed box shows nothing, not even an empty line.
        FitCase{"LowerThanBorder", 0, 195, -1, 1, false},
        // -100 / 200 = -0.5 -> 0 (the even neighbour)
        FitCase{"NegativeHalf", 0, 200, 0, 1, false},
        FitCase{"RealFontLineHeight", 1060, 240, 4, 4, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mojikoro::mainwin
