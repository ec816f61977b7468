// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/wayland_selection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "tests/platform/wayland/fake_compositor.h"

namespace mojikoro::platform::wayland {
namespace {

using testing::FakeCompositor;
using namespace std::chrono_literals;

// The texts a watch delivers, waited for with a bound that only a broken watch reaches.
class Arrivals {
  public:
    SelectionWatch::TextHandler Handler() {
        return [this](ClipboardText text) {
            const std::lock_guard lock(mutex_);
            texts_.push_back(std::move(text));
            arrived_.notify_all();
        };
    }
    // The first count texts, or fewer when they do not come.
    std::vector<ClipboardText> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, 20s, [&] { return texts_.size() >= count; });
        return texts_;
    }
    // Waits for a text that satisfies the test; false when none comes.
    template <typename Test>
    bool WaitUntil(Test test) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 20s,
                                 [&] { return std::any_of(texts_.begin(), texts_.end(), test); });
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<ClipboardText> texts_;
};

class SelectionWatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The compositor's socket goes to a directory of this process's own.
        static std::string dir = [] {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "mojikoro-wayland-XXXXXX").string();
            return std::string(mkdtemp(pattern.data()));
        }();
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
};

const std::string kUtf8 = "text/plain;charset=utf-8";

TEST_F(SelectionWatchTest, BindsTheStandardManagerFirstAndReadsTheClipboardThroughEither) {
    struct Case {
        FakeCompositor::Managers managers;
        const char* manager;
    };
    for (const Case& c : {Case{FakeCompositor::Managers::Ext, "ext_data_control_manager_v1"},
                          Case{FakeCompositor::Managers::Wlr, "zwlr_data_control_manager_v1"},
                          Case{FakeCompositor::Managers::Both, "ext_data_control_manager_v1"}}) {
        SCOPED_TRACE(c.manager);
        FakeCompositor compositor(c.managers);
        Arrivals arrivals;
        SelectionWatch watch(compositor.SocketName(), arrivals.Handler());
        ASSERT_TRUE(watch.Running()) << watch.Problem();
        EXPECT_EQ(watch.Manager(), c.manager);
        ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);  // the empty clipboard at the start
        compositor.SetSelection({{kUtf8, {"日本語"}}});
        const std::vector<ClipboardText> got = arrivals.WaitFor(2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].text, encoding::Utf8ToCp932("日本語"));
        EXPECT_EQ(got[1].unicode, "日本語");
        EXPECT_EQ(compositor.DevicesFrom(), std::vector<std::string>{c.manager});
    }
}

TEST_F(SelectionWatchTest, WithoutDataControlNothingRuns) {
    FakeCompositor mutterLike(FakeCompositor::Managers::None);
    Arrivals arrivals;
    SelectionWatch watch(mutterLike.SocketName(), arrivals.Handler());
    EXPECT_FALSE(watch.Running());
    EXPECT_EQ(watch.Problem(), SelectionWatch::kNoDataControl);
    EXPECT_EQ(watch.Manager(), "");
}

TEST_F(SelectionWatchTest, WithoutAWaylandDisplayItDoesNotGuessOne) {
    const char* saved = std::getenv("WAYLAND_DISPLAY");
    const std::string restore = saved != nullptr ? saved : "";
    unsetenv("WAYLAND_DISPLAY");
    // A compositor on the default socket name must not be found.
    FakeCompositor compositor(FakeCompositor::Managers::Both);
    Arrivals arrivals;
    SelectionWatch watch("", arrivals.Handler());
    EXPECT_FALSE(watch.Running());
    EXPECT_NE(watch.Problem().find("WAYLAND_DISPLAY"), std::string::npos) << watch.Problem();
    if (saved != nullptr) setenv("WAYLAND_DISPLAY", restore.c_str(), 1);
}

TEST_F(SelectionWatchTest, TheTextAlreadyOnTheClipboardComesFirst) {
    FakeCompositor compositor(FakeCompositor::Managers::Wlr);
    compositor.SetSelection({{"UTF8_STRING", {"before"}}});
    Arrivals arrivals;
    SelectionWatch watch(compositor.SocketName(), arrivals.Handler());
    const std::vector<ClipboardText> got = arrivals.WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "before");
}

// Which of the offered types is read, and what its bytes become: the X11 rules.
TEST_F(SelectionWatchTest, ReadsTheTypeTheTargetRulesChoose) {
    const std::string euc = "\xC6\xFC\xCB\xDC";  // 日本 in EUC-JP
    struct Case {
        const char* name;
        FakeCompositor::Offer offer;
        std::vector<std::string> requested;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a Japanese charset before UTF-8, its bytes as they are",
         {{kUtf8, {"日本"}}, {"text/plain;charset=EUC-JP", {euc}}},
         {"text/plain;charset=EUC-JP"},
         euc},
        {"UTF-8 before the untyped text",
         {{"TEXT", {"untyped"}}, {"text/plain", {"plain"}}, {"UTF8_STRING", {"utf-8"}}},
         {"UTF8_STRING"},
         "utf-8"},
        {"legacy bytes under a UTF-8 type are taken as they are", {{kUtf8, {euc}}}, {kUtf8}, euc},
        {"no text at all", {{"image/png", {"\x89PNG"}}}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCompositor compositor(FakeCompositor::Managers::Ext);
        Arrivals arrivals;
        SelectionWatch watch(compositor.SocketName(), arrivals.Handler());
        ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);  // the empty clipboard at the start
        compositor.SetSelection(c.offer);
        const std::vector<ClipboardText> got = arrivals.WaitFor(2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].text, c.text);
        EXPECT_EQ(compositor.Requested(), c.requested);
    }
}

TEST_F(SelectionWatchTest, APasswordManagersMarkMakesTheTextSecret) {
    for (const auto& [hint, secret] : {std::pair{"secret", true}, std::pair{"other", false}}) {
        SCOPED_TRACE(hint);
        FakeCompositor compositor(FakeCompositor::Managers::Wlr);
        Arrivals arrivals;
        SelectionWatch watch(compositor.SocketName(), arrivals.Handler());
        ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);
        compositor.SetSelection({{kUtf8, {"hunter2"}}, {"x-kde-passwordManagerHint", {hint}}});
        const std::vector<ClipboardText> got = arrivals.WaitFor(2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].text, "hunter2");
        EXPECT_EQ(got[1].secret, secret);
    }
}

// An owner that stalls costs a time limit: the clipboard counts as holding no text, and the
// next copy is read as usual.
TEST_F(SelectionWatchTest, AStallingOwnerIsGivenUpAndTheNextCopyStillComes) {
    struct Case {
        const char* name;
        SelectionLimits limits;
    };
    SelectionLimits silentStep;
    silentStep.step = 100ms;
    SelectionLimits wholeTransfer;
    wholeTransfer.whole = 100ms;
    for (const Case& c : {Case{"silent within a transfer", silentStep},
                          Case{"a transfer that never ends", wholeTransfer}}) {
        SCOPED_TRACE(c.name);
        FakeCompositor compositor(FakeCompositor::Managers::Ext);
        Arrivals arrivals;
        SelectionWatch watch(compositor.SocketName(), arrivals.Handler(), c.limits);
        ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);
        compositor.SetSelection({{kUtf8, {"part of it", false}}});
        std::vector<ClipboardText> got = arrivals.WaitFor(2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].text, "");
        compositor.SetSelection({{kUtf8, {"next"}}});
        got = arrivals.WaitFor(3);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[2].text, "next");
        EXPECT_TRUE(watch.Running());
    }
}

TEST_F(SelectionWatchTest, ANewCopyReplacesATransferUnderWay) {
    FakeCompositor compositor(FakeCompositor::Managers::Ext);
    Arrivals arrivals;
    SelectionWatch watch(compositor.SocketName(), arrivals.Handler());
    ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);
    compositor.SetSelection({{kUtf8, {"stale", false}}});
    compositor.SetSelection({{kUtf8, {"fresh"}}});
    ASSERT_TRUE(arrivals.WaitUntil([](const ClipboardText& t) { return t.text == "fresh"; }));
    for (const ClipboardText& t : arrivals.WaitFor(2)) EXPECT_NE(t.text, "stale");
}

TEST_F(SelectionWatchTest, TextsOverTheLimitAndAnEmptiedClipboardHoldNoText) {
    SelectionLimits limits;
    limits.bytes = 16;
    FakeCompositor compositor(FakeCompositor::Managers::Ext);
    Arrivals arrivals;
    SelectionWatch watch(compositor.SocketName(), arrivals.Handler(), limits);
    ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);
    struct Step {
        std::string offered;
        std::string text;
    };
    std::size_t count = 1;
    for (const Step& step : {Step{std::string(16, 'a'), std::string(16, 'a')},
                             Step{std::string(17, 'b'), ""}, Step{"c", "c"}}) {
        SCOPED_TRACE(step.offered);
        compositor.SetSelection({{kUtf8, {step.offered}}});
        const std::vector<ClipboardText> got = arrivals.WaitFor(++count);
        ASSERT_EQ(got.size(), count);
        EXPECT_EQ(got.back().text, step.text);
    }
    compositor.ClearSelection();
    const std::vector<ClipboardText> got = arrivals.WaitFor(++count);
    ASSERT_EQ(got.size(), count);
    EXPECT_EQ(got.back().text, "");
}

// A text Ignore large strings would drop is not read past the size that shows it: four times
// the limit (and a signature) for UTF-8, the limit itself for a legacy charset's bytes.
TEST_F(SelectionWatchTest, ATextOverTheTextLimitIsNoText) {
    FakeCompositor compositor(FakeCompositor::Managers::Ext);
    Arrivals arrivals;
    SelectionWatch watch(compositor.SocketName(), arrivals.Handler());
    ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);
    struct Step {
        std::size_t limit;
        std::string type, offered, text;
    };
    const std::string euc = "text/plain;charset=EUC-JP";
    std::size_t count = 1;
    for (const Step& step : {Step{5, kUtf8, std::string(24, 'a'), ""},
                             Step{5, kUtf8, std::string(23, 'b'), std::string(23, 'b')},
                             Step{5, euc, std::string(6, 'c'), ""},
                             Step{5, euc, std::string(5, 'd'), std::string(5, 'd')},
                             Step{0, kUtf8, std::string(24, 'e'), std::string(24, 'e')}}) {
        SCOPED_TRACE(step.offered);
        watch.SetTextLimit(step.limit);
        compositor.SetSelection({{step.type, {step.offered}}});
        const std::vector<ClipboardText> got = arrivals.WaitFor(++count);
        ASSERT_EQ(got.size(), count);
        EXPECT_EQ(got.back().text, step.text);
    }
}

TEST_F(SelectionWatchTest, ThePrimarySelectionIsNotWatched) {
    FakeCompositor compositor(FakeCompositor::Managers::Ext);
    Arrivals arrivals;
    SelectionWatch watch(compositor.SocketName(), arrivals.Handler());
    ASSERT_EQ(arrivals.WaitFor(1).size(), 1u);
    compositor.SetPrimarySelection({{kUtf8, {"selected"}}});
    compositor.SetSelection({{kUtf8, {"copied"}}});
    const std::vector<ClipboardText> got = arrivals.WaitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].text, "copied");
    EXPECT_EQ(compositor.Requested(), std::vector<std::string>{kUtf8});
}

}  // namespace
}  // namespace mojikoro::platform::wayland
