// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window manager's "above" layer (_NET_WM_STATE_ABOVE) for a top-level window: put in
// and taken out without activating, moving or re-creating the window, which
// Qt::WindowStaysOnTopHint would do. Nothing happens off X11 (offscreen, Wayland).

class QWidget;

namespace mojikoro::platform::qt {

// A shown window gets a _NET_WM_STATE message to the window manager; a window not shown yet
// gets the state in its property, which the window manager reads when it maps the window.
void SetStaysAbove(QWidget& window, bool above);

}  // namespace mojikoro::platform::qt
