// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/window_stacking.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace mojikoro::platform::qt {
namespace {

// Off X11 the call does nothing; in particular it never falls back to the stays-on-top
// flag, which would re-create the window.
TEST(WindowStackingTest, OffscreenLeavesTheWindowAlone) {
    QWidget window;
    window.show();
    const WId before = window.winId();
    SetStaysAbove(window, true);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.winId(), before);
    EXPECT_TRUE(window.isVisible());
    SetStaysAbove(window, false);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace mojikoro::platform::qt
