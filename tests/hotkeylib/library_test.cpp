// SPDX-License-Identifier: GPL-3.0-or-later
// The built library itself, opened the way the main program opens it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "hotkeylib/mojidll.h"

namespace {

class LibraryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        unsetenv("DISPLAY");  // no X server: an install must fail cleanly
        handle = dlopen(MOJIDLL_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    static void* handle;
};
void* LibraryTest::handle = nullptr;

TEST_F(LibraryTest, ExportsAreFoundByName) {
    for (const char* name : {"WEP", "SETHOTKEYS", "HOTKEY"})
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    EXPECT_EQ(dlsym(handle, "SetHotkeys"), nullptr);
}

TEST_F(LibraryTest, WithoutDisplayReleaseIsANoOpAndInstallFails) {
    auto set = reinterpret_cast<SetHotkeysFn>(dlsym(handle, "SETHOTKEYS"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set(0, 0), 0);
    EXPECT_EQ(set(0x4E, 0x3a00007), 0);
    EXPECT_EQ(set(0x4E, 0x3a00007), 0);  // code kept at 0: tried again, fails again
    EXPECT_EQ(set(0, 0), 0);
}

}  // namespace
