// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeylib/hotkey_core.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace mojikoro::hotkeylib {
namespace {

constexpr std::int16_t KeyN = 0x4E, KeyI = 0x49, KeyQ = 0x51, KeyA = 0x41;
constexpr std::uint32_t W1 = 0x3a00007, W2 = 0x3c00011;  // X window ids: more than 16 bits

// Records every request; one line per call so a sequence reads as a list.
class FakeHost final : public HookHost {
  public:
    std::uint32_t InstallHook(std::int16_t key) override {
        // Noted before the throw and the failure, so a failed attempt is still in the list.
        calls.push_back("install " + std::to_string(key));
        if (throwOnInstall) throw std::runtime_error("install fault ");
        // 0 stands for failure; otherwise the handles run 1, 2, 3, so a new hook can be told from
        // an old one.
        return failInstall ? 0 : ++lastHandle;
    }
    void RemoveHook(std::uint32_t handle) override {
        calls.push_back("remove " + std::to_string(handle));
    }
    void SetFocus(std::uint32_t window) override {
        calls.push_back("focus " + std::to_string(window));
    }
    void PostChar(std::uint32_t window, int character) override {
        calls.push_back("char " + std::to_string(character) + " to " + std::to_string(window));
    }
    bool IsInputMethodOpen() override {
        // This question leaves no line in calls, so the expected lists do not show it.
        if (throwOnIme) throw std::runtime_error("Out of memory ");
        return imeOpen;
    }
    void ShowFault(std::string_view text) override { faults.emplace_back(text); }

    std::vector<std::string> calls;
    std::vector<std::string> faults;
    std::uint32_t lastHandle = 0;
    bool failInstall = false, throwOnInstall = false, imeOpen = false, throwOnIme = false;
};

std::string Focus(std::uint32_t w) { return "focus " + std::to_string(w); }
std::string Char(int c, std::uint32_t w) {
    return "char " + std::to_string(c) + " to " + std::to_string(w);
}

class HotkeyTest : public ::testing::Test {
  protected:
    std::int16_t Set(std::int16_t key, std::uint32_t window) {
        return SetHotkeys(s, host, key, window);
    }
    // As in Windows key messages, bit 31 of the last argument is clear for a press and set for a
    // release; Up also sets bit 30, for a key that was down before.
    std::int32_t Down(std::uint16_t vk) { return Hotkey(s, host, HC_ACTION, vk, 0x00000001); }
    std::int32_t Up(std::uint16_t vk) { return Hotkey(s, host, HC_ACTION, vk, 0xC0000001); }
    void Registered(std::int16_t key, std::uint32_t window) {
        ASSERT_EQ(Set(key, window), -1);
        // Drops the set-up requests, so a test sees just what follows.
        host.calls.clear();
    }
    SharedState s;
    FakeHost host;
};

TEST_F(HotkeyTest, RegisteringInstallsOneHookForTheKey) {
    EXPECT_EQ(Set(KeyN, W1), -1);
    // Removal is requested even before the first hook, with the handle 0 of a fresh state. 78 is
    // 0x4E.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove 0", "install 78"}));
    EXPECT_EQ(s.HotkeyCode, KeyN);
    EXPECT_EQ(s.TargetWindow, W1);
    EXPECT_EQ(s.HookHandle, 1u);
    EXPECT_EQ(s.CtrlDown, 0);
}

TEST_F(HotkeyTest, SameKeyTwiceChangesNothingNotEvenTheWindow) {
    Registered(KeyN, W1);
    // Answers -1 because a hook is in place, yet W2 is dropped: the stroke below still goes to W1.
    EXPECT_EQ(Set(KeyN, W2), -1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(s.TargetWindow, W1);
    Down(VK_CONTROL);
    Down(KeyN);
    EXPECT_EQ(host.calls, (std::vector<std::string>{Focus(W1), Char(14, W1)}));
}

TEST_F(HotkeyTest, ReleaseWhenNoneRegisteredDoesNotTouchThePlatform) {
    EXPECT_EQ(Set(0, 0), 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HotkeyTest, ReleaseRemovesTheHookAndKeepsTheHandle) {
    Registered(KeyN, W1);
    EXPECT_EQ(Set(0, 0), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove 1"}));
    EXPECT_EQ(s.HotkeyCode, 0);
    // The handle is not cleared; HotkeyCode 0 is what marks that no key is registered.
    EXPECT_EQ(s.HookHandle, 1u);
    // Registering again removes the old handle once more (harmless) and installs anew.
    host.calls.clear();
    EXPECT_EQ(Set(KeyQ, W2), -1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove 1", "install 81"}));
    EXPECT_EQ(s.HookHandle, 2u);
    EXPECT_EQ(s.TargetWindow, W2);
}

TEST_F(HotkeyTest, NewKeyReplacesTheOldHook) {
    Registered(KeyN, W1);
    EXPECT_EQ(Set(KeyQ, W1), -1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove 1", "install 81"}));
    EXPECT_EQ(s.HotkeyCode, KeyQ);
}

TEST_F(HotkeyTest, FailedInstallKeepsTheOldCodeSoTheSameKeyLaterDoesNothing) {
    Registered(KeyN, W1);
    host.failInstall = true;
    EXPECT_EQ(Set(KeyQ, W2), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove 1", "install 81"}));
    EXPECT_EQ(s.HookHandle, 0u);
    // The code still names N while the handle is 0, so asking for N again counts as the same key:
    // no install is tried and the answer is 0.
    EXPECT_EQ(s.HotkeyCode, KeyN);
    host.calls.clear();
    host.failInstall = false;
    // No hook is in place, and the state says so.
    EXPECT_EQ(Set(KeyN, W1), 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HotkeyTest, FirstInstallFailingLeavesNoHotkey) {
    host.failInstall = true;
    EXPECT_EQ(Set(KeyN, W1), 0);
    EXPECT_EQ(s.HotkeyCode, 0);
    host.calls.clear();
    EXPECT_EQ(Set(0, 0), 0);  // shutdown release: nothing to do
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HotkeyTest, CtrlGoingDownAndUpIsTracked) {
    Registered(KeyQ, W1);
    EXPECT_EQ(Down(VK_CONTROL), 0);
    EXPECT_EQ(s.CtrlDown, 1);
    EXPECT_EQ(Up(VK_CONTROL), 0);
    EXPECT_EQ(s.CtrlDown, 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HotkeyTest, RegisteringResetsCtrl) {
    Registered(KeyN, W1);
    Down(VK_CONTROL);
    Registered(KeyQ, W1);
    EXPECT_EQ(s.CtrlDown, 0);
    // Ctrl went down before the second registration, which set CtrlDown back to 0, so Q counts as
    // pressed alone.
    EXPECT_EQ(Down(KeyQ), 0);
    EXPECT_TRUE(host.calls.empty());
}

struct Stroke {
    std::int16_t code;
    std::uint16_t vk;
    bool up;
    std::int32_t result;
};
struct HookCase {
    const char* name;
    std::int16_t key;
    bool imeOpen;
    std::vector<Stroke> strokes;
    std::vector<std::string> calls;
};

// gtest finds this by argument-dependent lookup and prints the name instead of the bytes of the
// struct.
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class HookTable : public HotkeyTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookTable, ResultsAndRequests) {
    const HookCase& c = GetParam();
    Registered(c.key, W1);
    host.imeOpen = c.imeOpen;
    for (std::size_t i = 0; i < c.strokes.size(); ++i) {
        const Stroke& k = c.strokes[i];
        EXPECT_EQ(Hotkey(s, host, k.code, k.vk, k.up ? 0xC0000001 : 0x00000001), k.result)
            << "stroke " << i;
    }
    EXPECT_EQ(host.calls, c.calls);
}

constexpr std::uint16_t Ctrl = VK_CONTROL;
INSTANTIATE_TEST_SUITE_P(
    Hook, HookTable,
    ::testing::Values(
        HookCase{"N_swallowed_and_14_for_down_and_up",
                 KeyN,
                 false,
                 {{0, Ctrl, false, 0},
                  {0, KeyN, false, 1},
                  {0, KeyN, true, 1},
                  {0, Ctrl, true, 0},
                  {0, KeyN, false, 0}},
                 {Focus(W1), Char(14, W1), Focus(W1), Char(14, W1)}},
        HookCase{"N_auto_repeat_posts_each_time",
                 KeyN,
                 false,
                 {{0, Ctrl, false, 0}, {0, KeyN, false, 1}, {0, KeyN, false, 1}},
                 {Focus(W1), Char(14, W1), Focus(W1), Char(14, W1)}},
        HookCase{"I_swallowed_and_9",
                 KeyI,
                 false,
                 {{0, Ctrl, false, 0}, {0, KeyI, false, 1}},
                 {Focus(W1), Char(9, W1)}},
        HookCase{"Q_focuses_and_passes_on",
                 KeyQ,
                 false,
                 {{0, Ctrl, false, 0}, {0, KeyQ, false, 0}, {0, KeyQ, true, 0}},
                 {Focus(W1), Focus(W1)}},
        HookCase{"Q_without_ctrl_does_nothing",
                 KeyQ,
                 false,
                 {{0, KeyQ, false, 0}, {0, KeyQ, true, 0}},
                 {}},
        HookCase{"other_key_with_ctrl_does_nothing",
                 KeyN,
                 false,
                 {{0, Ctrl, false, 0}, {0, KeyA, false, 0}},
                 {}},
        HookCase{"noremove_is_always_discarded",
                 KeyQ,
                 false,
                 {{HC_NOREMOVE, KeyA, false, 1},
                  {HC_NOREMOVE, Ctrl, false, 1},
                  {HC_NOREMOVE, KeyQ, false, 1}},
                 {Focus(W1)}},
        HookCase{
            "open_input_method_discards_every_key",
            KeyQ,
            true,
            {{0, KeyA, false, 1}, {0, Ctrl, false, 1}, {0, KeyQ, false, 1}, {0, Ctrl, true, 1}},
            {Focus(W1)}},
        HookCase{"negative_code_is_not_looked_at",
                 KeyN,
                 false,
                 {{-1, Ctrl, false, 0}, {-1, KeyN, false, 1}},
                 {Focus(W1), Char(14, W1)}}),
    [](const ::testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

TEST_F(HotkeyTest, FaultInTheHookIsShownAndLetsTheKeyThrough) {
    Registered(KeyN, W1);
    Down(VK_CONTROL);
    // Set after the Ctrl stroke, which must get through first. The exception comes before focus or
    // a character is requested, so the list stays empty.
    host.throwOnIme = true;
    EXPECT_EQ(Down(KeyN), 0);
    EXPECT_EQ(host.faults,
              (std::vector<std::string>{"Exception: Out of memory occurred in Mojidll.dll"}));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HotkeyTest, FaultInSetHotkeysIsShown) {
    // The fault comes before the new key is stored, so HotkeyCode stays 0.
    host.throwOnInstall = true;
    EXPECT_EQ(Set(KeyN, W1), 0);
    EXPECT_EQ(host.faults,
              (std::vector<std::string>{"Exception: install fault occurred in Mojidll.dll"}));
    EXPECT_EQ(s.HotkeyCode, 0);
}

}  // namespace
}  // namespace mojikoro::hotkeylib
