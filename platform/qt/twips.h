// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Twips (1/1440 inch) and device pixels, through the screen's logical DPI.

class QWidget;

namespace mojikoro::platform::qt {

inline constexpr int kTwipsPerInch = 1440;

// Nearest whole pixel / twip; dpi must be positive.
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

struct ScreenDpi {
    double x = 96.0;
    double y = 96.0;
};
// The logical DPI of the screen the widget is on (the primary screen before it is shown).
ScreenDpi DpiOf(const QWidget* widget);

}  // namespace mojikoro::platform::qt
