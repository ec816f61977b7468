// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/grow_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace mojikoro::mainwin {
namespace {

// The main window as growing sees it: the text box is the outer frame less a fixed
// allowance, and a text's display line count depends on the width it is wrapped at.
class FakeWindow final : public GrowTarget {
  public:
    // At the original height of 1400 this leaves a text box of 900, room for 4 lines of 195. The
    // grown height of 2360 leaves 1860, room for 9.
    static constexpr int kFrame = 500;

    TwipSize OuterSize() const override { return size; }
    TwipSize ScreenSize() const override { return screen; }
    void MoveTo(TwipPoint topLeft) override { position = topLeft; }
    void SetOuterWidth(int width) override { size.width = width; }
    void SetOuterHeight(int height) override { size.height = height; }
    int CheckedCorner() const override { return corner; }
    int TextLineCount(int atMost) const override {
        // Remembers the largest limit passed in, so a test can prove that a huge text is not
        // counted to its end. It is never reset, so it covers all calls on this window.
        mostAskedFor = std::max(mostAskedFor, atMost);
        return std::min(linesAtWidth(size.width), atMost);
    }
    int TextBoxHeight() const override { return size.height - kFrame; }
    int LineHeight() const override { return kDesignLineHeight; }
    void ResetMousePointer() override { ++pointerResets; }

    TwipSize size{3000, 1400};
    TwipSize screen{9600, 7200};
    // Already the bottom right corner for the starting size: 9600 - 3000 and 7200 - 1400.
    TwipPoint position{6600, 5800};
    int corner = BottomRight;
    std::function<int(int)> linesAtWidth = [](int) { return 1; };
    int pointerResets = 0;
    mutable int mostAskedFor = 0;  // the largest count of lines the logic asked for
};

// Texts by their wrapping: at the original width 3000 and at the grown width 4800.
int ShortText(int) { return 1; }
// The count drops once the window is wide, which shows at which width the lines were counted. The
// 12 lines overflow the original box and the 8 fit the grown one, whereas LongerText's 20 overflow
// the grown box too.
int LongText(int width) { return width >= 4800 ? 8 : 12; }     // grown: 8 * 195 + 800 = 2360
int LongerText(int width) { return width >= 4800 ? 20 : 30; }  // grown: 20 * 195 + 800 = 4700

constexpr TwipSize kOriginal{3000, 1400};
constexpr TwipSize kGrown{4800, 2360};

TEST(GrownSizeTest, HalfTheScreenWideAndHighEnoughForTheLines) {
    EXPECT_EQ(GrownSize({3000, 1400}, {9600, 7200}, 4, 195), (TwipSize{4800, 1580}));
    // Half of an odd screen width is rounded down.
    EXPECT_EQ(GrownSize({3000, 1400}, {9601, 7200}, 4, 195), (TwipSize{4800, 1580}));
}

TEST(GrownSizeTest, CapsTheLinesAtOneHundredAndTheHeightAtTheScreen) {
    // 150 lines count as 100, and 100 * 195 + 800 = 20300 is then cut to the screen's 7200. The
    // higher screen below leaves the line cap as the only limit, and 99 lines stay under it with
    // 20105.
    EXPECT_EQ(GrownSize({3000, 1400}, {9600, 7200}, 150, 195), (TwipSize{4800, 7200}));
    EXPECT_EQ(GrownSize({3000, 1400}, {9600, 30000}, 150, 195), (TwipSize{4800, 20300}));
    EXPECT_EQ(GrownSize({3000, 1400}, {9600, 30000}, 100, 195), (TwipSize{4800, 20300}));
    EXPECT_EQ(GrownSize({3000, 1400}, {9600, 30000}, 99, 195), (TwipSize{4800, 20105}));
}

TEST(GrownSizeTest, AHigherWindowKeepsItsHeight) {
    // Four lines need only 1580, so the height of 5000 wins; growing does not make a window lower.
    EXPECT_EQ(GrownSize({3000, 5000}, {9600, 7200}, 4, 195), (TwipSize{4800, 5000}));
}

TEST(GrownSizeTest, UsesTheFontsRealLineHeight) {
    EXPECT_EQ(GrownSize({3000, 1400}, {9600, 7200}, 4, 240), (TwipSize{4800, 1760}));
}

TEST(GrowWindowTest, CountsLinesAtTheNewWidthAndStaysInItsCorner) {
    FakeWindow window;
    window.linesAtWidth = LongText;
    std::int16_t savedWidth = 0;
    std::int16_t savedHeight = 0;
    // The width has to be set before the lines are counted. Counted at the old width, the 12 lines
    // would give 3140 instead of 2360.
    GrowWindow(window, savedWidth, savedHeight);
    EXPECT_EQ(window.size, kGrown);
    EXPECT_EQ(savedWidth, 3000);
    EXPECT_EQ(savedHeight, 1400);
    EXPECT_EQ(window.position, (TwipPoint{4800, 7200 - 2360}));
}

TEST(GrowWindowTest, ATextThatFitsChangesNothing) {
    FakeWindow window;
    // Marker values, to show that the saved size is left alone when there is nothing to grow for.
    std::int16_t savedWidth = 111;
    std::int16_t savedHeight = 222;
    GrowWindow(window, savedWidth, savedHeight);
    EXPECT_EQ(window.size, kOriginal);
    EXPECT_EQ(window.position, (TwipPoint{6600, 5800}));
    EXPECT_EQ(savedWidth, 111);
    EXPECT_EQ(savedHeight, 222);
}

TEST(GrowWindowTest, OnlyTheWidthChangesForAWindowAlreadyHigher) {
    FakeWindow window;
    window.size = {3000, 2000};
    // 1500 twips of text box show 7 lines; 8 do not fit, 2360 would be higher.
    window.linesAtWidth = [](int width) { return width >= 4800 ? 5 : 8; };
    std::int16_t savedWidth = 0;
    std::int16_t savedHeight = 0;
    GrowWindow(window, savedWidth, savedHeight);
    // The 5 lines left at the new width need 1775, less than the present 2000, so the height
    // stays.
    EXPECT_EQ(window.size, (TwipSize{4800, 2000}));
}

TEST(GrowWindowTest, AWindowTooWideForSixteenBitsSavesTheLargestWidth) {
    FakeWindow window;
    window.screen = {76800, 43200};
    // The width of 40000 does not fit the 16-bit saved value. It is held at the largest one
    // instead of wrapping round to a negative width.
    window.size = {40000, 1400};
    window.linesAtWidth = LongText;
    std::int16_t savedWidth = 0;
    std::int16_t savedHeight = 0;
    GrowWindow(window, savedWidth, savedHeight);
    EXPECT_EQ(savedWidth, 32767);
    EXPECT_EQ(savedHeight, 1400);
}

TEST(ShrinkWindowTest, ReturnsToTheSavedSizeInTheCheckedCorner) {
    FakeWindow window;
    window.size = kGrown;
    window.corner = TopLeft;
    ShrinkWindow(window, 3000, 1400);
    EXPECT_EQ(window.size, kOriginal);
    EXPECT_EQ(window.position, (TwipPoint{0, 0}));
}

TEST(ShrinkWindowTest, WithNothingSavedKeepsTheSizeButTheCorner) {
    FakeWindow window;
    window.size = {5000, 3000};
    // A saved size of 0 by 0 means that none was saved. The size then stays, but the window still
    // moves to its corner: 9600 - 5000 and 7200 - 3000.
    ShrinkWindow(window, 0, 0);
    EXPECT_EQ(window.size, (TwipSize{5000, 3000}));
    EXPECT_EQ(window.position, (TwipPoint{4600, 4200}));
}

// ---- the grow state table -------------------------------------------------------------

enum class Start { Initial, ShownGrow, Grown, HiddenGrown };
enum class Event { Update, Arrived, GrowShrink, Cleared, Restored };

// One row of the table: start, event, text and autoGrow are the input, and the fields from visible
// on are what must hold after the event.
struct Transition {
    std::string name;
    Start start;
    Event event;
    int (*text)(int);  // the window's text at the event
    bool autoGrow;
    bool visible;
    std::string_view caption;
    TwipSize size;
    TwipSize saved;
};

// GoogleTest finds this by its name and prints the row's name when a test fails, instead of the
// raw bytes of the struct.
void PrintTo(const Transition& c, std::ostream* os) { *os << c.name; }

class GrowStateTest : public ::testing::TestWithParam<Transition> {
  protected:
    void Reach(Start start) {
        switch (start) {
            case Start::Initial:
                break;
            case Start::ShownGrow:
                window.linesAtWidth = LongText;
                state.UpdateGrowState(window, false);
                break;
            case Start::Grown:
                window.linesAtWidth = LongText;
                state.UpdateGrowState(window, true);
                break;
            case Start::HiddenGrown:
                window.linesAtWidth = LongText;
                state.UpdateGrowState(window, true);
                // The same text fits the grown window: the item goes, the size stays.
                state.UpdateGrowState(window, true);
                break;
        }
    }
    void Apply(Event event, bool autoGrow) {
        switch (event) {
            case Event::Update:
                state.UpdateGrowState(window, autoGrow);
                break;
            case Event::Arrived:
                state.TextArrived(window, autoGrow);
                break;
            case Event::GrowShrink:
                state.GrowShrink(window);
                break;
            case Event::Cleared:
                state.WindowCleared(window);
                break;
            case Event::Restored:
                state.TextRestored(window, autoGrow);
                break;
        }
    }
    FakeWindow window;
    GrowState state;
};

TEST_P(GrowStateTest, FollowsTheTable) {
    const Transition& t = GetParam();
    Reach(t.start);
    window.linesAtWidth = t.text;
    Apply(t.event, t.autoGrow);
    EXPECT_EQ(state.Visible(), t.visible);
    EXPECT_EQ(state.Caption(), t.caption);
    EXPECT_EQ(window.size, t.size);
    EXPECT_EQ(state.SavedSizeForTest(), t.saved);
}

constexpr std::string_view G = kGrowCaption;
constexpr std::string_view K = kShrinkCaption;
constexpr TwipSize kNone{0, 0};

INSTANTIATE_TEST_SUITE_P(
    Table, GrowStateTest,
    ::testing::Values(
        // UpdateGrowState
        Transition{"InitialFits", Start::Initial, Event::Update, ShortText, false, false, G,
                   kOriginal, kNone},
        Transition{"InitialLongNoAutoGrow", Start::Initial, Event::Update, LongText, false, true, G,
                   kOriginal, kNone},
        Transition{"InitialLongAutoGrow", Start::Initial, Event::Update, LongText, true, true, K,
                   kGrown, kOriginal},
        Transition{"ShownGrowThenFits", Start::ShownGrow, Event::Update, ShortText, false, false, G,
                   kOriginal, kNone},
        Transition{"GrownThenFitsStaysGrown", Start::Grown, Event::Update, ShortText, true, false,
                   K, kGrown, kOriginal},
        // AutoGrow grows a grown window again and saves the grown size.
        Transition{"GrownLongerAutoGrowGrowsAgain",
                   Start::Grown,
                   Event::Update,
                   LongerText,
                   true,
                   true,
                   K,
                   {4800, 4700},
                   kGrown},
        Transition{"GrownLongerNoAutoGrowKeepsCaption", Start::Grown, Event::Update, LongerText,
                   false, true, K, kGrown, kOriginal},
        Transition{"HiddenGrownLongerShowsShrink", Start::HiddenGrown, Event::Update, LongerText,
                   false, true, K, kGrown, kOriginal},
        // A clipboard arrival: a text that fits the size before growing takes the window back
        // there; one that needs the grown size keeps it; a longer one grows as an update does.
        Transition{"ArrivedShortIntoGrownShrinks", Start::Grown, Event::Arrived, ShortText, true,
                   false, G, kOriginal, kOriginal},
        Transition{"ArrivedShortIntoHiddenGrownShrinks", Start::HiddenGrown, Event::Arrived,
                   ShortText, false, false, G, kOriginal, kOriginal},
        Transition{"ArrivedFittingOnlyGrownStaysGrown", Start::Grown, Event::Arrived, LongText,
                   false, true, K, kGrown, kOriginal},
        Transition{"ArrivedLongerIntoGrownGrowsAgain",
                   Start::Grown,
                   Event::Arrived,
                   LongerText,
                   true,
                   true,
                   K,
                   {4800, 4700},
                   kGrown},
        Transition{"ArrivedShortIntoShownGrowHides", Start::ShownGrow, Event::Arrived, ShortText,
                   false, false, G, kOriginal, kNone},
        // The Grow/Shrink command
        Transition{"GrowCommand", Start::ShownGrow, Event::GrowShrink, LongText, false, true, K,
                   kGrown, kOriginal},
        Transition{"GrowCommandWhenTextFits", Start::ShownGrow, Event::GrowShrink, ShortText, false,
                   true, K, kOriginal, kNone},
        Transition{"ShrinkCommand", Start::Grown, Event::GrowShrink, LongText, false, false, G,
                   kOriginal, kOriginal},
        // Input, Nyuuryoku, double click
        Transition{"ClearedInitial", Start::Initial, Event::Cleared, ShortText, false, false, G,
                   kOriginal, kNone},
        Transition{"ClearedShownGrowHides", Start::ShownGrow, Event::Cleared, ShortText, false,
                   false, G, kOriginal, kNone},
        Transition{"ClearedGrownShrinks", Start::Grown, Event::Cleared, ShortText, false, false, G,
                   kOriginal, kOriginal},
        // A hidden item is not looked at: the grown window stays grown.
        Transition{"ClearedHiddenGrownStaysGrown", Start::HiddenGrown, Event::Cleared, ShortText,
                   false, false, K, kGrown, kOriginal},
        // Restoring a history entry or stored string
        Transition{"RestoredShortIntoGrown", Start::Grown, Event::Restored, ShortText, true, false,
                   G, kOriginal, kOriginal},
        Transition{"RestoredLongIntoGrownGrowsFromOriginal", Start::Grown, Event::Restored,
                   LongText, true, true, K, kGrown, kOriginal},
        Transition{"RestoredLongIntoGrownNoAutoGrow", Start::Grown, Event::Restored, LongText,
                   false, true, G, kOriginal, kOriginal},
        Transition{"RestoredIntoHiddenGrownNoShrink", Start::HiddenGrown, Event::Restored, LongText,
                   false, false, K, kGrown, kOriginal},
        Transition{"RestoredShortIntoShownGrow", Start::ShownGrow, Event::Restored, ShortText,
                   false, false, G, kOriginal, kNone}),
    [](const auto& info) { return info.param.name; });

// A huge text is counted only as far as the decisions need: one line past what the box
// shows to know it does not fit, and the hundred lines growing can use.
TEST_F(GrowStateTest, CountsNoMoreLinesThanTheDecisionsNeed) {
    const auto huge = [](int) { return 1'000'000; };
    window.linesAtWidth = huge;
    state.UpdateGrowState(window, false);
    EXPECT_TRUE(state.Visible());
    EXPECT_EQ(window.mostAskedFor, VisibleLines(kOriginal.height - FakeWindow::kFrame) + 1);
    // On the usual screen the height would stop at 7200 and hide the line cap; this one has room
    // for the full 20300.
    window.screen = {9600, 30000};
    state.UpdateGrowState(window, true);
    EXPECT_EQ(window.mostAskedFor, kGrowLineCap);
    EXPECT_EQ(window.size, (TwipSize{4800, 100 * kDesignLineHeight + 800}));
    // Exactly as many lines as the box shows still fit.
    GrowState fresh;
    // The window was grown above, so its size is put back to test the exact limit: as many lines
    // as the box shows still fit, and one more would not.
    window.size = kOriginal;
    const int visible = VisibleLines(kOriginal.height - FakeWindow::kFrame);
    window.linesAtWidth = [visible](int) { return visible; };
    fresh.UpdateGrowState(window, false);
    EXPECT_FALSE(fresh.Visible());
}

TEST_F(GrowStateTest, StartsHiddenWithGrow) {
    EXPECT_FALSE(state.Visible());
    EXPECT_EQ(state.Caption(), kGrowCaption);
    EXPECT_EQ(state.SavedSizeForTest(), (TwipSize{0, 0}));
}

TEST_F(GrowStateTest, ShrinkAfterAGrowAgainReturnsToTheGrownSize) {
    Reach(Start::Grown);
    window.linesAtWidth = LongerText;
    state.UpdateGrowState(window, true);
    // The second growth saved 4800 by 2360 over the original size, so one shrink goes back only
    // that far. The item ends hidden although LongerText still overflows the box.
    state.GrowShrink(window);
    EXPECT_EQ(window.size, kGrown);
    EXPECT_FALSE(state.Visible());
}

TEST_F(GrowStateTest, GrowWhenFittingThenShrinkWithNothingSavedLeavesTheSize) {
    Reach(Start::ShownGrow);
    window.size = {5000, 3000};  // the user enlarged the window by hand
    // At this size the 8 lines of LongText fit, so the command turns the caption to Shrink but
    // neither grows the window nor saves a size. The second command therefore shrinks with 0 by 0
    // saved.
    state.GrowShrink(window);
    EXPECT_EQ(state.Caption(), kShrinkCaption);
    state.GrowShrink(window);
    EXPECT_EQ(window.size, (TwipSize{5000, 3000}));
    EXPECT_EQ(window.position, (TwipPoint{4600, 4200}));
    EXPECT_EQ(state.Caption(), kGrowCaption);
    EXPECT_FALSE(state.Visible());
}

TEST_F(GrowStateTest, EveryUpdateResetsTheMousePointer) {
    window.linesAtWidth = ShortText;
    state.UpdateGrowState(window, false);
    window.linesAtWidth = LongText;
    state.UpdateGrowState(window, false);
    state.UpdateGrowState(window, true);
    // One reset for each update: a text that fits, one that only shows the item, and one that
    // grows the window.
    EXPECT_EQ(window.pointerResets, 3);
}

}  // namespace
}  // namespace mojikoro::mainwin
