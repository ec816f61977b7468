// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard service in a Wayland session: a native program's copy, read through data
// control, reaches the windows as an X11 arrival does, and a copy seen both ways counts as
// two changes of the same text (the window's watch takes it once).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <string>

#include "encoding/cp932.h"
#include "platform/qt/qt_services.h"
#include "tests/platform/wayland/fake_compositor.h"

namespace mojikoro::platform::qt {
namespace {

using testing::FakeCompositor;

// Runs the event loop until the change count reaches count; a bound only a fault reaches.
bool WaitForChanges(const X11Clipboard& clipboard, std::uint64_t count) {
    QElapsedTimer timer;
    timer.start();
    while (clipboard.ChangeCount() < count && timer.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return clipboard.ChangeCount() >= count;
}

TEST(WaylandClipboardTest, ANativeCopyArrivesWithoutTheWindowsHavingTheFocus) {
    std::string dir = (std::filesystem::temp_directory_path() / "mojikoro-wl-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    unsetenv("DISPLAY");  // only the Wayland side can deliver
    FakeCompositor compositor(FakeCompositor::Managers::Wlr);
    setenv("WAYLAND_DISPLAY", compositor.SocketName().c_str(), 1);

    X11Clipboard clipboard;
    int handled = 0;
    clipboard.SetChangeHandler([&handled] { ++handled; });
    ASSERT_TRUE(WaitForChanges(clipboard, 1));  // the empty clipboard at the start
    compositor.SetSelection({{"text/plain;charset=utf-8", {"かな"}}});
    ASSERT_TRUE(WaitForChanges(clipboard, 2));
    EXPECT_EQ(clipboard.GetText().text, encoding::Utf8ToCp932("かな"));
    EXPECT_EQ(handled, 2);
    unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
}  // namespace mojikoro::platform::qt
