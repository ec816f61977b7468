// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Forms laid out as designed, in twips: controls placed within their parent, fixed-size
// dialogs without a control box, and modeless windows brought to the front.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace mojikoro::platform::qt {

// A fixed single border with a title and no control box, minimise or maximise button.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
// The same with a close box, for a dialog whose close means Cancel.
inline constexpr Qt::WindowFlags kFixedDialogWithCloseFlags =
    kFixedDialogFlags | Qt::WindowCloseButtonHint;

// Twips of the design in pixels of the widget's screen (its logical DPI).
QPoint TwipsPoint(const QWidget* widget, int left, int top);
QSize TwipsSize(const QWidget* widget, int width, int height);

// Positions are within the parent.
void PlaceTwips(QWidget* control, int left, int top, int width, int height);
void MoveTwips(QWidget* control, int left, int top);
// The client area takes the design size; the window manager adds its own frame.
void FixSizeTwips(QWidget* form, int width, int height);
// The top-left of a frame of this size centred on `over`, moved back inside `area` where it
// would stick out (the frame's left and top edges win when it is larger than the area).
QPoint CentredTopLeft(const QRect& over, const QSize& frame, const QRect& area);
// The top-left of a frame of this size beside `owner` and never over it, `gap` pixels away:
// to its right, else to its left, else below, else above, whichever first has room in
// `area`, level with the owner's top (or left) edge as far as the area allows. Where no side
// has room, the side with the most, kept inside the area.
QPoint BesideTopLeft(const QRect& owner, const QSize& frame, const QRect& area, int gap);
// Centres a form on its parent's window, or on its screen's available area without a parent,
// and keeps it on that area.
void CentreOnParent(QWidget* form);

// Where the style needs more room than the design gives (a line edit, check box or option
// button shorter than its size hint; a group box whose title covers its first row or whose
// controls reach its frame), makes the room: the control grows to its hint, the group box
// to hold its controls below the title, and what lies below moves down by as much, the form
// with it. Widths and everything that fits stay as designed.
void FitDesignToStyle(QWidget* form);

// Shows a modeless window, or brings it to the front when it is shown already.
void ShowModeless(QWidget& window);

}  // namespace mojikoro::platform::qt
