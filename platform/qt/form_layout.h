#pragma once
// Forms laid out as designed, in twips: controls placed within their parent, fixed-size
// dialogs without a control box, and modeless windows brought to the front.

#include <QPoint>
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
// Puts a form at (screen size - form size) / divisor on its screen's available area.
void PlaceOnScreen(QWidget* form, double divisor);

// Shows a modeless window, or brings it to the front when it is shown already.
void ShowModeless(QWidget& window);

}  // namespace mojikoro::platform::qt
